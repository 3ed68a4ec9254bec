// The page's files, built into the program (see embed_assets.cmake), so that the server needs
// no files beside it and the page works with no network.
#ifndef SERVE_PAGE_ASSETS_H_
#define SERVE_PAGE_ASSETS_H_

#include <span>
#include <string_view>

namespace serve {

struct PageAsset {
  std::string_view path;          // the URL path, "/index.html", "/vendor/uplot/uPlot.min.css"
  std::string_view content_type;  // from the file's extension
  std::string_view body;
};

// Every file under serve/page/, by URL path.
std::span<const PageAsset> page_assets();

}  // namespace serve

#endif  // SERVE_PAGE_ASSETS_H_
