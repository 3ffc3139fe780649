# The two commands: `make run` and `make test`. Both install what is missing first.
# `make test` builds and tests the project twice: as shipped, then with AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer in a folder of its own.
BUILD_DIR ?= build
SANITIZE_BUILD_DIR ?= build-asan
JOBS ?= $(shell nproc)

.PHONY: run test test-sanitize build build-sanitize configure configure-sanitize deps clean

deps:
	@tools/install-deps

# The code-model query comes first, so that the first configure already writes the targets'
# sources and dependencies that tools/check-target-includes reads.
CODEMODEL_QUERY = .cmake/api/v1/query/codemodel-v2

configure: deps
	@mkdir -p $(dir $(BUILD_DIR)/$(CODEMODEL_QUERY)) && touch $(BUILD_DIR)/$(CODEMODEL_QUERY)
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo; fi

configure-sanitize: deps
	@mkdir -p $(dir $(SANITIZE_BUILD_DIR)/$(CODEMODEL_QUERY)) && touch $(SANITIZE_BUILD_DIR)/$(CODEMODEL_QUERY)
	@if [ ! -f $(SANITIZE_BUILD_DIR)/build.ninja ]; then cmake -S . -B $(SANITIZE_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJOV_SANITIZE=ON; fi

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

build-sanitize: configure-sanitize
	cmake --build $(SANITIZE_BUILD_DIR) -j $(JOBS)

run: build
	exec $(BUILD_DIR)/bin/jovEng1

# The fuzz targets run after both suites: 30 s each, four at once, in their own build folder,
# from one seed so that a run repeats.
FUZZ_SECONDS ?= 30
FUZZ_SEED ?= 1

# A test that fails is run once more before the run fails: on a loaded machine a few timing-bound
# tests miss now and then; one that fails twice in a row fails the run.
test: build build-sanitize
	ctest --test-dir $(BUILD_DIR) -j $(JOBS) --output-on-failure --repeat until-pass:2
	ctest --test-dir $(SANITIZE_BUILD_DIR) -j $(JOBS) --output-on-failure --repeat until-pass:2
	JOBS=$(JOBS) FUZZ_SEED=$(FUZZ_SEED) tools/run-fuzzers $(FUZZ_SECONDS)

test-sanitize: build-sanitize
	ctest --test-dir $(SANITIZE_BUILD_DIR) -j $(JOBS) --output-on-failure --repeat until-pass:2

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_BUILD_DIR)
