#!/usr/bin/env bash
# monitoring_test.sh SOURCE_DIR RULES_TEST_FILE
set -euo pipefail
source_dir=$1
rules_test=$2
rules=$source_dir/dist/prometheus/kelvane.rules.yml
dashboard=$source_dir/dist/grafana/kelvane-dashboard.json

# The dashboard: valid JSON, and every kelvane_ metric it queries is one the daemon writes.
python3 -m json.tool "$dashboard" >/dev/null
written=$(grep -oh 'kelvane_[a-z_]*' "$source_dir/daemon/src/MetricsText.cpp" | sort -u)
for metric in $(grep -o 'kelvane_[a-z_]*' "$dashboard" | sort -u); do
  if ! grep -qx "$metric" <<<"$written"; then
    echo "the dashboard queries $metric, which kelvaned does not write" >&2
    exit 1
  fi
done
for metric in $(grep -o 'kelvane_[a-z_]*' "$rules" | sort -u); do
  if ! grep -qx "$metric" <<<"$written"; then
    echo "the rules ask for $metric, which kelvaned does not write" >&2
    exit 1
  fi
done

if ! command -v promtool >/dev/null; then
  echo "promtool is missing (Debian's prometheus package); the rules are not checked"
  exit 77
fi
promtool check rules "$rules"
# promtool finds the rule file relative to the test file: give it both in one folder.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$rules" "$work/kelvane.rules.yml"
cp "$rules_test" "$work/kelvane.rules.test.yml"
promtool test rules "$work/kelvane.rules.test.yml"
