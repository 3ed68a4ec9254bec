"""Builds the Python module clt with setuptools (see pyproject.toml): the package
python/clt/ and its compiled part clt._core, the bindings (python/src/) compiled together
with the analysis core (clt/) and the file reader (clt_file/) under the project's own
floating-point flags, so that the module computes what the laminate program prints, bit for
bit. CMake builds the same module in the project's build (python/CMakeLists.txt).
"""

import glob
import os
from concurrent.futures import ThreadPoolExecutor

import pybind11
from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

# As the top-level CMakeLists.txt: no fused multiply-add, no fast math, no vectorizer.
FLAGS = ["-std=c++20", "-O2", "-ffp-contract=off", "-fno-fast-math", "-fno-tree-vectorize",
         "-fvisibility=hidden"]


def library_sources(folder):
    return sorted(f for f in glob.glob(f"{folder}/*.cc") if not f.endswith("_test.cc"))


class ParallelBuildExt(build_ext):
    """Compiles the extension's sources in parallel (setuptools compiles one at a time)."""

    def build_extensions(self):
        compiler = self.compiler
        compile_one = compiler._compile

        def compile_all(sources, output_dir=None, macros=None, include_dirs=None, debug=0,
                        extra_preargs=None, extra_postargs=None, depends=None):
            macros, objects, extra, pp_opts, build = compiler._setup_compile(
                output_dir, macros, include_dirs, sources, depends, extra_postargs)
            cc_args = compiler._get_cc_args(pp_opts, debug, extra_preargs)

            def one(obj):
                src, ext = build[obj]
                compile_one(obj, src, ext, cc_args, extra, pp_opts)

            with ThreadPoolExecutor(max_workers=os.cpu_count() or 1) as pool:
                list(pool.map(one, objects))
            return objects

        compiler.compile = compile_all
        super().build_extensions()


os.makedirs("build-python", exist_ok=True)

core = Extension(
    "clt._core",
    sources=["python/src/module.cc", "python/src/batch.cc", *library_sources("clt"),
             *library_sources("clt_file")],
    include_dirs=[".", pybind11.get_include()],
    # toml++ in its header-only mode, as clt_file/CMakeLists.txt builds it.
    define_macros=[("TOML_HEADER_ONLY", "1")],
    extra_compile_args=FLAGS,
    language="c++",
)

setup(
    ext_modules=[core],
    cmdclass={"build_ext": ParallelBuildExt},
    # Beside the CMake build folders (build*/), never in them.
    options={"build": {"build_base": "build-python"}, "egg_info": {"egg_base": "build-python"}},
)
