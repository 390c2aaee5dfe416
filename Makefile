# Velora: make run | make test | make build | make clean
BUILD_DIR ?= build
JOBS      ?= $(shell nproc)

.PHONY: all run test build configure deps-run deps-test stage clean

all: build

deps-run:
	@bash scripts/deps.sh run

deps-test:
	@bash scripts/deps.sh test

configure:
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j$(JOBS)

# The program folder (programa/) holds the data files beside the executables; no build or clean empties it.
stage: build
	@bash scripts/stage.sh $(BUILD_DIR)

run: deps-run stage
	@bash scripts/run.sh

test: deps-test build
	@bash scripts/test.sh $(BUILD_DIR)

clean:
	@rm -rf $(BUILD_DIR)
