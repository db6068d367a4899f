# make test: set up, build, run every test under Wine.  make run: start the client.
BUILD   ?= build
JOBS    ?= $(shell nproc)
export VELMORA_DEPS ?= $(HOME)/.cache/velmora-deps
export VELMORA_DEPS_PREFIX := $(VELMORA_DEPS)/prefix
export VELMORA_BUILD := $(abspath $(BUILD))

.PHONY: all setup configure build test run bench clean

all: build

setup:
	@bash scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
	    -DVELMORA_DEPS_PREFIX=$(VELMORA_DEPS_PREFIX) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@scripts/with-display ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

run: build
	@scripts/run-client

bench: build
	@cmake --build $(BUILD) --target benches -j $(JOBS)
	@scripts/with-display scripts/run-benches $(BUILD)/bench

clean:
	rm -rf $(BUILD)
