# The two commands a newcomer needs: `make demo` and `make test`. Both set up
# what the machine lacks, configure, build and run.
BUILD      ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
DEB_BUILD  ?= build-deb
INSTALL_BUILD ?= build-release
PREFIX     ?= /usr/local
JOBS       ?= $(shell nproc)
DEMO_DIR   := $(abspath $(BUILD))/demo
CMAKE_GEN  := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all deps deps-program deps-package build demo test test-faketime test-asan bench clean install deb deb-check

all: build

deps:
	@tools/install-deps.sh

# What building the programs needs and no test tool (make install); the
# package's tools besides (make deb).
deps-program:
	@tools/install-deps.sh --program
deps-package:
	@tools/install-deps.sh --package

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Builds what the demo needs (the program, its companion, its screen library
# and the demo writer, not the tests), writes the bundled demo installation
# under the build tree and runs the program on it in this terminal.
demo: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target kestrum orlik screens mkdemo
	rm -rf $(DEMO_DIR)
	$(BUILD)/mkdemo $(DEMO_DIR)/drive-c --usage-cfg $(DEMO_DIR)/work --message-areas
	cp $(BUILD)/KESTRUM.OVR $(DEMO_DIR)/work/
	cd $(DEMO_DIR)/work && RA='C:\RA' KESTRUM_DRIVE_C=$(DEMO_DIR)/drive-c $(abspath $(BUILD))/kestrum

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The end-to-end tests again with the clock years ahead (faketime shifts the
# test runner and every program it starts): no test may hang on the day it
# was written. The clock keeps running from there, so waits still end.
FAKE_TODAY ?= 2039-03-01 09:30:00
test-faketime: build
	cd $(BUILD) && faketime -f '@$(FAKE_TODAY)' ctest --output-on-failure -j $(JOBS) -L e2e

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: | deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKESTRUM_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# -O2 rather than CMake's -O3: g++ 12 warns falsely on string joins at -O3.
bench: | deps
	cmake -S . -B $(BENCH_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DKESTRUM_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	$(BENCH_BUILD)/kestrum_bench

# The fuzz targets of fuzz/, built with clang and the sanitizers, each run for
# FUZZ_SECONDS on a scratch copy of its seeds; fails when one finds a crash.
.PHONY: fuzz
fuzz:
	@tools/install-deps.sh --fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRUM_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target kestrum_fuzzers
	fuzz/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# kestrum, orlik, the screen library, the manual pages and the copyright
# file and changelog under PREFIX (a staging folder with DESTDIR=...), by
# CMake's install: a release build of its own tree (INSTALL_BUILD), without
# the tests and so without their libraries, hardened as Debian builds its
# packages, the programs stripped.
install: | deps-program
	tools/configure-release.sh $(INSTALL_BUILD) $(PREFIX) $(CMAKE_GEN)
	cmake --build $(INSTALL_BUILD) -j $(JOBS) --target kestrum orlik screens kestrum_docs
	cmake --install $(INSTALL_BUILD) --strip

# The same files as a Debian package under /usr, made by CPack in its own
# release tree. Its Maintainer field is DEB_MAINTAINER ('Name <address>',
# taken from the command line or the environment; the project's maintainers
# when it is unset).
deb: | deps-package
	tools/configure-release.sh $(DEB_BUILD) /usr $(CMAKE_GEN) -DKESTRUM_DEB_MAINTAINER="$$DEB_MAINTAINER"
	cmake --build $(DEB_BUILD) -j $(JOBS) --target kestrum orlik screens kestrum_docs
	rm -f $(DEB_BUILD)/*.deb
	cd $(DEB_BUILD) && cpack -G DEB
	@ls $(DEB_BUILD)/*.deb

# The package as lintian sees it: any error or warning fails.
deb-check: deb
	lintian --fail-on error,warning $(DEB_BUILD)/*.deb

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(DEB_BUILD) $(INSTALL_BUILD)
