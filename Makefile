# The two commands of a fresh machine: `make run` and `make test`.
BUILD      ?= build
BUILD_SAN  ?= build-sanitize
JOBS       ?= 2
CMAKE_ARGS ?=
PREFIX     ?= /usr/local

.PHONY: all deps deps-test configure build program run test test-fast test-sanitize bench install package format clean

all: build

deps:
	@bash scripts/install-deps.sh

# What only the tests use besides: headless chromium with its driver, nginx.
deps-test:
	@bash scripts/install-deps.sh test

$(BUILD)/CMakeCache.txt:
	@echo "== Configuring $(BUILD)/"
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

configure: deps $(BUILD)/CMakeCache.txt

# Everything: the program, the tools, the demo work, tests, benchmarks, fuzz replays.
build: configure
	@echo "== Building everything in $(BUILD)/ (program, tools, demo work, tests, benchmarks)"
	cmake --build $(BUILD) -j$(JOBS)

# Only what `make run` shows: the program, the two tools and the demo work.
program: configure
	@echo "== Building the program, the tools and the demo work in $(BUILD)/"
	cmake --build $(BUILD) -j$(JOBS) --target program

run: program
	@echo "== Opening the demo work"
	@bash scripts/run-demo.sh $(BUILD)

# Every test of the normal build (GUI tests under Xvfb included), then the
# core tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
test: test-fast test-sanitize

test-fast: deps-test build
	@echo "== Running the tests of $(BUILD)/"
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

test-sanitize: deps
	@echo "== Building and running the core tests under ASan/UBSan in $(BUILD_SAN)/"
	cmake -S . -B $(BUILD_SAN) -DCMAKE_BUILD_TYPE=Debug -DTARVIK_SANITIZE=ON -DTARVIK_BENCH=OFF -DTARVIK_GUI=OFF $(CMAKE_ARGS)
	cmake --build $(BUILD_SAN) -j$(JOBS)
	cd $(BUILD_SAN) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j$(JOBS) -LE gui

bench: build
	@bash scripts/run-bench.sh $(BUILD)

# Installs the programs, the demo work, desktop entry, metainfo, icons and manual
# pages below PREFIX (DESTDIR is honoured for staging).
install: program
	cmake --build $(BUILD) -j$(JOBS) --target man_pages package_changelog
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, built with CPack into $(BUILD)/.
package: program
	cmake --build $(BUILD) -j$(JOBS) --target man_pages package_changelog
	cd $(BUILD) && cpack -G DEB

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(BUILD_SAN)
