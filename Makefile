# The README's commands. Every target installs what it needs first, so each works on a fresh machine.
BUILD_DIR ?= build
# Optimised, without debug information: a fresh build of everything the tests need is mostly compile
# time, and debug information costs about a fifth of it (configure with RelWithDebInfo to debug).
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
JOBS ?= $(shell nproc)
# The step that installs the packages; `make DEPS= ...` skips it where they were installed already.
DEPS ?= deps

.PHONY: deps configure build test bench run format format-check clean

deps:
	scripts/install-deps.sh

configure: $(DEPS)
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) -L 'unit|views|desktop'

bench: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks
	scripts/run-benchmarks.sh $(BUILD_DIR)

run: build
	scripts/run.sh $(BUILD_DIR)

FORMATTED = find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0

format: $(DEPS)
	$(FORMATTED) | xargs -0 clang-format -i

# Fails, naming each place, when a file is not laid out as .clang-format says, or when an include goes
# against the layers (scripts/check-include-directions.sh).
format-check: $(DEPS)
	$(FORMATTED) | xargs -0 clang-format --dry-run -Werror
	scripts/check-include-directions.sh

clean:
	rm -rf $(BUILD_DIR)
