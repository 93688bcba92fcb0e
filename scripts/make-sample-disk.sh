#!/usr/bin/env bash
set -euo pipefail
truncate -s 64M "$1"
