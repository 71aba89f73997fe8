# The two commands of the README: `make run` and `make test`. Both install what the project
# needs first (scripts/install-deps.sh), so they work on a fresh Debian 12 machine.
BUILD := build
JOBS ?= $(shell nproc)

.PHONY: all deps build run test format clean

all: build

deps:
	bash scripts/install-deps.sh

build: deps
	bash scripts/build-frontend.sh
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	bash scripts/run-desktop.sh

# The test script builds the front end and the program itself, the sanitizer builds beside them.
test: deps
	JOBS=$(JOBS) bash scripts/run-tests.sh

format:
	find src tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i
	cd frontend && npm run --silent format

clean:
	rm -rf $(BUILD)
