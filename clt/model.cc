#include "clt/model.h"

#include <algorithm>
#include <utility>

namespace clt {

std::size_t Laminate::add_material(Material material) {
  materials.push_back(std::move(material));
  return materials.size() - 1;
}

void Laminate::add_ply(std::size_t material, double angle) {
  plies.push_back({material, angle, materials.at(material).thickness});
}

bool Laminate::has_strengths() const {
  return std::all_of(plies.begin(), plies.end(), [&](const Ply& p) {
    return p.material < materials.size() && materials[p.material].strengths.has_value();
  });
}

}  // namespace clt
