#!/usr/bin/env bash
# Usage: make-test-authority.sh <folder>
# Writes ca.pem, server.pem, server-key.pem and the same three prefixed "foreign-":
# two independent authorities, each with a server certificate for localhost,
# 127.0.0.1 and ::1, valid for ten years; and update-key.pem, the Ed25519 key the tests
# sign the Windows program's update manifests with.
set -euo pipefail
folder=$1
mkdir -p "$folder"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_pair() {
  local prefix=$1 name=$2
  openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=$name" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
    -keyout "$work/${prefix}ca-key.pem" -out "$work/${prefix}ca.pem" 2>/dev/null
  openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" \
    -keyout "$work/${prefix}server-key.pem" -out "$work/${prefix}server.csr" 2>/dev/null
  printf 'subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' \
    > "$work/${prefix}ext.cnf"
  openssl x509 -req -in "$work/${prefix}server.csr" -CA "$work/${prefix}ca.pem" \
    -CAkey "$work/${prefix}ca-key.pem" -CAcreateserial -days 3650 \
    -extfile "$work/${prefix}ext.cnf" -out "$work/${prefix}server.pem" 2>/dev/null
  cp "$work/${prefix}ca.pem" "$work/${prefix}server.pem" "$work/${prefix}server-key.pem" "$folder/"
}

make_pair "" "Kivaro test authority"
make_pair "foreign-" "Foreign test authority"
openssl genpkey -algorithm ed25519 -out "$work/update-key.pem" 2>/dev/null
cp "$work/update-key.pem" "$folder/"
