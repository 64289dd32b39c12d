# The two commands: `make run` starts QUILPOST, `make check` runs the tests.
# Both install the Debian packages the project needs when they are missing.

PACKAGES := build-essential cmake pkg-config libsdl2-dev libx11-dev libcairo2-dev \
	libpango1.0-dev libfontconfig-dev libcups2-dev libgtest-dev libgmock-dev \
	libbenchmark-dev fonts-dejavu-core fonts-dejavu-extra cups cups-client cups-bsd cups-ppdc ghostscript \
	xvfb xdotool xclip x11-utils imagemagick openbox \
	dpkg-dev file desktop-file-utils appstream lintian man-db mandoc clang-format \
	libclang-rt-14-dev libcsv-dev \
	cups-ipp-utils cups-filters dbus poppler-utils python3

# Paths start from the source folder, so `make -f PATH/Makefile run` from
# any folder builds here and runs QUILPOST in that folder.
ROOT := $(patsubst %/,%,$(dir $(abspath $(lastword $(MAKEFILE_LIST)))))
BUILD := $(ROOT)/build
ASAN_BUILD := $(ROOT)/build-asan
JOBS := $(shell nproc 2>/dev/null || echo 2)
CUPS_SCRIPT := $(ROOT)/tools/cups/cups-server
CUPS_DIR := $(BUILD)/cups-test

# The C++ sources follow the root .clang-format; make check fails on a difference.
.PHONY: format format-check
format: packages
	@$(ROOT)/tools/format-check.sh fix

format-check: packages
	@$(ROOT)/tools/format-check.sh

.PHONY: run check bench sanitize-check clean packages build build-asan install package

packages:
	@missing=""; \
	for p in $(PACKAGES); do \
	  case "$$(dpkg-query -W -f='$${Status}' $$p 2>/dev/null)" in \
	    *"install ok installed"*) ;; \
	    *) missing="$$missing $$p" ;; \
	  esac; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing missing packages:$$missing"; \
	  if [ "$$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi; \
	  $$sudo apt-get update && \
	  DEBIAN_FRONTEND=noninteractive $$sudo apt-get install -y $$missing; \
	fi

build: packages
	cmake -S $(ROOT) -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS)

build-asan: packages
	cmake -S $(ROOT) -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILPOST_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j$(JOBS)

run: build
	@$(ROOT)/tools/run.sh $(BUILD)/quilpost

# `make install PREFIX=/usr/local DESTDIR=`: the program, its help library,
# sample templates, desktop entry, icons, man page and AppStream data.
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package, build/quilpost_VERSION_ARCH.deb.
package: build
	cd $(BUILD) && cpack

# The private CUPS server (when the printing tools are there) runs for the
# whole suite; it is stopped whatever the tests' outcome.
# The suite runs twice: as built, and under AddressSanitizer and UBSan.
check: format-check build build-asan
	@$(ROOT)/tools/check.sh $(BUILD) $(JOBS)
	@$(ROOT)/tools/check.sh $(ASAN_BUILD) $(JOBS)

sanitize-check: build-asan
	@$(ROOT)/tools/check.sh $(ASAN_BUILD) $(JOBS)

bench: packages
	cmake -S $(ROOT) -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	@if cmake --build $(BUILD) --target help | grep -qw benchmarks; then \
	  cmake --build $(BUILD) -j$(JOBS) --target benchmarks && \
	  PM_DRIVER=headless $(BUILD)/bench_table; \
	else echo "No benchmarks yet."; fi

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)

# Fuzz targets (libFuzzer, clang only, never part of `make check`): built in
# their own folder and run one after another, each for FUZZ_SECONDS, from the
# seeds under fuzz/corpus/<target>/ (and build-fuzz/seeds/<target>/, copied
# from the sources at build time); what they learn stays in build-fuzz/corpus,
# and a crashing input is written to build-fuzz/crashes/.
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_PACKAGES := clang libclang-rt-14-dev
FUZZ_TARGETS := settings template clipboard rc events help addrlist_csv addrlist_vcard addrlist_text

.PHONY: fuzz
fuzz: packages
	@$(MAKE) --no-print-directory packages PACKAGES="$(FUZZ_PACKAGES)"
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILPOST_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target fuzz_targets
	@mkdir -p $(FUZZ_BUILD)/crashes; \
	for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	  dict=""; [ -f fuzz/$$t.dict ] && dict="-dict=$(CURDIR)/fuzz/$$t.dict"; \
	  seeds=""; [ -d $(FUZZ_BUILD)/seeds/$$t ] && seeds="$(CURDIR)/$(FUZZ_BUILD)/seeds/$$t"; \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	  $(FUZZ_BUILD)/fuzz_$$t $(CURDIR)/$(FUZZ_BUILD)/corpus/$$t $(CURDIR)/fuzz/corpus/$$t $$seeds $$dict \
	    -max_total_time=$(FUZZ_SECONDS) -timeout=60 -print_final_stats=1 \
	    -artifact_prefix=$(CURDIR)/$(FUZZ_BUILD)/crashes/$$t- || exit 1; \
	done
