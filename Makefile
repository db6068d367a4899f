# make test: set up, build, run every test under Wine.  make run: start the client.
# Two flavours: build/ holds the 32-bit product, build-x64/ the 64-bit test
# flavour of the same sources; VELMORA_FLAVOURS=32, 64 or both narrows them.
BUILD   ?= build
JOBS    ?= $(shell nproc)
export VELMORA_DEPS ?= $(HOME)/.cache/velmora-deps
export VELMORA_BUILD32 := $(abspath $(BUILD))
export VELMORA_BUILD64 := $(abspath $(BUILD))-x64
export JOBS

.PHONY: all setup configure build test run bench clean

all: build

setup:
	@bash scripts/setup

configure: setup
	@scripts/build configure

build: setup
	@scripts/build

# Set-up, build and tests, then the table of their times.
test:
	@scripts/make-test

run: build
	@scripts/run-client

bench: build
	@scripts/run-benches

clean:
	rm -rf $(VELMORA_BUILD32) $(VELMORA_BUILD64)
