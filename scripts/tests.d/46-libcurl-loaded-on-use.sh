#!/usr/bin/env bash
# libcurl and the libraries it brings in are loaded by the first language-model request
# (src/ai/curl_library), not by every start: none of the programs may need it at load time,
# directly or through another library.
set -euo pipefail
cd "$(dirname "$0")/../.."
status=0
for program in build/quillspire build/quillspire-invoke build/quillspire-bridge; do
  if ldd "$program" | grep -q 'libcurl'; then
    echo "$program loads libcurl at its start:"
    ldd "$program" | grep 'libcurl'
    status=1
  fi
done
exit "$status"
