#!/usr/bin/env bash
# Makes a data folder of a benchmark's own from a data set's registry file:
# the data files the registry names are linked into FOLDER, the user files
# (patches, rhythm sets, presets, options) are left out, so the plug-in starts
# from its defaults. A user.option written with light-load on (its byte 7684
# set) would run the engine at 32 kHz and flatter every figure; here there is
# none. Prints the new registry file's path.
#   bench/own_data_folder.sh REGISTRY FOLDER
set -euo pipefail
registry=${1:?registry file}
folder=${2:?folder to make}
source_folder=$(cd "$(dirname "$registry")" && pwd)
mkdir -p "$folder"
# Values of the form "Name"="path": every relative path that is not a user
# file is linked under the same name; user files left by an earlier run in
# FOLDER go. An absolute path is read where it is: the script refuses a
# registry whose user option file is absolute, since it cannot leave it out.
sed -n 's/^"\([A-Za-z0-9%_]*\)"="\(.*\)"$/\1 \2/p' "$registry" | while read -r name value; do
  case $value in /*)
    if [ "$name" = UserOption ]; then echo "$registry names an absolute option file" >&2; exit 1; fi
    continue ;;
  esac
  case $name in User*) rm -f "$folder/$value"; continue ;; esac
  [ -e "$source_folder/$value" ] || continue
  mkdir -p "$folder/$(dirname "$value")"
  ln -sfn "$source_folder/$value" "$folder/$value"
done
cp "$registry" "$folder/belvantine.reg"
echo "$folder/belvantine.reg"
