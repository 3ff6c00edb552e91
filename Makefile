# Two commands set everything up on a fresh Debian 12 machine: `make run` and `make test`.
BUILD    := build
PACKAGES := cmake g++ make qt6-base-dev pkg-config libgumbo-dev libbenchmark-dev fonts-dejavu-core fp-utils libchm-dev libjpeg62-turbo-dev libgif-dev
# What the tests of the installed tree and the package use: the validators, the packaging tools,
# and two editors whose recipes are tried headless; and a virtual display with the accessibility
# bus and its client library, on which a screen reader's view of the editor is read. Installed
# without their recommendations, which for these would pull in a mail server and a desktop.
TEST_TOOLS := desktop-file-utils appstream man-db lintian dpkg-dev file vim emacs-nox xvfb dbus-daemon at-spi2-core python3 python3-pyatspi chromium

.PHONY: all deps configure build run test bench fuzz clean install package

all: build

# Installs what is missing when run as root; otherwise prints the exact line to run.
deps:
	@$(call install_missing,$(PACKAGES),)
	@$(call install_missing,$(TEST_TOOLS),--no-install-recommends)

define install_missing
missing=$$(for p in $(1); do \
  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
if [ -n "$$missing" ]; then \
  if [ "$$(id -u)" = 0 ]; then \
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $(2) $$missing; \
  else \
    echo "Missing packages; install them with:"; \
    echo "  sudo apt-get install -y $(2)" $$missing; exit 1; \
  fi; \
fi
endef

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j2

run: build
	./$(BUILD)/tavrel-host

# The suite, then the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer,
# where any report fails the run.
SAN_BUILD := build-asan
SAN_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
SAN_ENV   := ASAN_OPTIONS=detect_leaks=1:max_allocation_size_mb=300:detect_stack_use_after_return=1 \
             LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
             UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTAVREL_BENCH=OFF "-DCMAKE_CXX_FLAGS=$(SAN_FLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$(SAN_FLAGS)" "-DCMAKE_SHARED_LINKER_FLAGS=$(SAN_FLAGS)"
	cmake --build $(SAN_BUILD) -j2
	cd $(SAN_BUILD) && $(SAN_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2

# Into PREFIX (default /usr/local), under DESTDIR when given: make install [PREFIX=/usr] [DESTDIR=/tmp/stage]
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) $(if $(PREFIX),--prefix "$(PREFIX)")

# build/tavrel_<version>_<arch>.deb, installing into /usr.
package: build
	cd $(BUILD) && cpack -G DEB

bench: build
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/bench/tavrel-bench

clean:
	rm -rf $(BUILD) $(SAN_BUILD) build-fuzz

# libFuzzer runs of FUZZ_SECONDS each, starting from the seeds in fuzz/seeds, with each
# format's tokens from fuzz/*.dict; findings are written to build-fuzz/ as crash-* files.
FUZZ_SECONDS  ?= 60
FUZZ_PACKAGES := clang libclang-rt-dev
fuzz: deps
	@$(MAKE) --no-print-directory deps PACKAGES="$(FUZZ_PACKAGES)" TEST_TOOLS=
	CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREL_FUZZ=ON -DTAVREL_TESTS=OFF
	cmake --build build-fuzz -j2 --target fuzz_picture fuzz_mapreader
	@for target in picture mapreader; do \
	  mkdir -p build-fuzz/corpus/$$target && \
	  (cd build-fuzz && ./fuzz/fuzz_$$target -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 -timeout=10 \
	     -dict=../fuzz/$$target.dict corpus/$$target ../fuzz/seeds/$$target) || exit 1; \
	done
