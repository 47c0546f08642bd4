# Two entry points for a fresh machine:
#   make play   set up, build, and play (headless with --autoplay and a screenshot when there is no display)
#   make test   set up, build, and run the tests
PRESET ?= default
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc)

.PHONY: deps build play test asan fuzz bench format clean

deps:
	bash scripts/install-deps.sh

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)

play: build
	bash scripts/play.sh $(BUILD)/vorplex

test: build
	ctest --preset $(PRESET) -j $(JOBS)

asan:
	$(MAKE) test PRESET=asan

# Every fuzz target (fuzz/) for FUZZ_SECONDS each, built with the asan preset (clang).
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS) --target fuzz_all
	FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) bash scripts/fuzz.sh build/asan

bench: build
	bash scripts/bench.sh $(BUILD)
	bash scripts/bench-floor.sh $(BUILD)

format:
	find src tests bench tools fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build
