# Two commands set everything up on a fresh Debian 12 machine: `make run` and `make test`.
BUILD    := build
PACKAGES := cmake g++ make qt6-base-dev libxml2-dev libgtest-dev libbenchmark-dev fonts-dejavu-core fp-utils libchm-dev

.PHONY: all deps configure build run test bench clean

all: build

# Installs what is missing when run as root; otherwise prints the exact line to run.
deps:
	@missing=$$(for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "Missing build packages; install them with:"; \
	    echo "  sudo apt-get install -y" $$missing; exit 1; \
	  fi; \
	fi

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j2

run: build
	./$(BUILD)/tavrel-host

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2

bench: build
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/bench/tavrel-bench

clean:
	rm -rf $(BUILD)
