#!/bin/bash
# Checks the layering of src/: every module includes ("module/file.h") only
# itself and the modules it declares as its dependencies in its own
# src/MODULE/CMakeLists.txt (the DEPS of its kaf_module call; the editor, which
# builds its library itself, lists them in editor_modules). Dependencies are
# direct: a module declares every module it includes, not what those include.
# The declared dependencies must form no cycle. Prints every violation and
# fails when there is one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

modules=()
for file in src/*/CMakeLists.txt; do
  name="${file#src/}"
  modules+=("${name%/CMakeLists.txt}")
done

is_module() {
  local m
  for m in "${modules[@]}"; do
    [[ "$m" == "$1" ]] && return 0
  done
  return 1
}

# declared_deps MODULE: the modules (without kaf_) that MODULE's CMake call
# names after DEPS, or in its NAME_modules list.
declared_deps() {
  local text
  # The file as one line, comments removed.
  text="$(sed -e 's/#.*//' "src/$1/CMakeLists.txt" | tr '\n' ' ')"
  local call
  if [[ "$text" =~ kaf_module\(([^\)]*)\) ]]; then
    call="${BASH_REMATCH[1]}"
    call="${call#*DEPS}"
  elif [[ "$text" =~ set\($1_modules([^\)]*)\) ]]; then
    call="${BASH_REMATCH[1]}"
  else
    echo "src/$1/CMakeLists.txt: no kaf_module call nor $1_modules list" >&2
    return 1
  fi
  local word
  for word in $call; do
    if [[ "$word" == kaf_* ]]; then
      echo "${word#kaf_}"
    fi
  done
}

declare -A deps
failed=0
for m in "${modules[@]}"; do
  if ! deps[$m]="$(declared_deps "$m" | tr '\n' ' ')"; then
    failed=1
    continue
  fi
  for d in ${deps[$m]}; do
    if ! is_module "$d"; then
      echo "src/$m/CMakeLists.txt: kaf_$d is not a module of src/"
      failed=1
    fi
  done
done

# Includes of another module that the including module does not declare.
for m in "${modules[@]}"; do
  shopt -s nullglob
  files=("src/$m"/*.h "src/$m"/*.cpp)
  shopt -u nullglob
  [[ ${#files[@]} -eq 0 ]] && continue
  while IFS=: read -r file line text; do
    [[ "$text" =~ \"([^/\"]+)/ ]] || continue
    included="${BASH_REMATCH[1]}"
    [[ "$included" == "$m" ]] && continue
    if ! is_module "$included"; then
      echo "$file:$line: includes \"$included/...\", which is not a module of src/"
      failed=1
    elif [[ " ${deps[$m]} " != *" $included "* ]]; then
      echo "$file:$line: $m includes $included, which src/$m/CMakeLists.txt does not declare"
      failed=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${files[@]}" /dev/null)
done

# A cycle among the declared dependencies: a depth-first walk that meets a
# module still on its path.
declare -A state  # 1 on the path, 2 done
path=()
visit() {
  local m="$1" d i
  state[$m]=1
  path+=("$m")
  for d in ${deps[$m]}; do
    is_module "$d" || continue
    if [[ "${state[$d]:-0}" == 1 ]]; then
      local cycle=""
      for ((i = 0; i < ${#path[@]}; i++)); do
        if [[ "${path[i]}" == "$d" || -n "$cycle" ]]; then
          cycle+="${path[i]} -> "
        fi
      done
      echo "declared dependencies form a cycle: $cycle$d"
      failed=1
    elif [[ "${state[$d]:-0}" == 0 ]]; then
      visit "$d"
    fi
  done
  unset 'path[${#path[@]}-1]'
  state[$m]=2
}
for m in "${modules[@]}"; do
  [[ "${state[$m]:-0}" == 0 ]] && visit "$m"
done

if [[ $failed != 0 ]]; then
  echo "The module layering does not hold (see above)."
  exit 1
fi
echo "Module layering: ${#modules[@]} modules include only what they declare, without cycles."
