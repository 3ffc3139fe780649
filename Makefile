# The two commands: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: run test build configure deps clean

deps:
	@tools/install-deps

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo; fi

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	exec $(BUILD_DIR)/bin/jovEng1

# The fuzz targets run after the tests: 60 s each, a few at once, in their own build folder.
FUZZ_SECONDS ?= 60

test: build
	ctest --test-dir $(BUILD_DIR) -j $(JOBS) --output-on-failure
	tools/run-fuzzers $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR)
