#!/bin/sh
# Makes the one table of bench/run-all.sh from its folder, on standard output (markdown):
#
#   bench/make-table.sh OUT
#
# OUT/cpusN/ holds each program's output at N CPUs; every program prints its targets as
# TARGET lines (bench/common/TargetLine.h: what, measured, limit, met|missed), which become
# a row each with a column per CPU count, then a table of every program's exit status.
set -u
OUT="$1"
counts="$(for d in "$OUT"/cpus*; do [ -d "$d" ] && basename "$d" | sed 's/^cpus//'; done | sort -n | tr '\n' ' ')"
{
  echo "| target | limit |$(for n in $counts; do [ "$n" = 1 ] && printf ' 1 CPU |' || printf ' %s CPUs |' "$n"; done)"
  echo "|---|---|$(for n in $counts; do printf -- '---|'; done)"
  for n in $counts; do
    # In the order the programs ran.
    for name in $(awk '{ print $1 }' "$OUT/cpus$n/status.txt"); do
      grep '^TARGET	' "$OUT/cpus$n/$name.txt" | sed "s/^/$n	/"
    done
  done | awk -F'\t' -v counts="$counts" '
    BEGIN { k = split(counts, cols, " ") }
    {
      n = $1; what = $3
      if (!(what in seen)) { seen[what] = 1; order[++rows] = what }
      cell[what, n] = $4 ", " ($6 == "met" ? "met" : "**" $6 "**")
      if (!((what, "limit") in limits)) limits[what, "limit"] = $5
      else if (limits[what, "limit"] != $5) mixed[what] = 1
      limit[what, n] = $5
    }
    END {
      for (r = 1; r <= rows; r++) {
        what = order[r]
        if (what in mixed) {
          # Each limit once, with the CPU counts it holds for: "<= 33 ms (1 CPU); <= 16.7 ms (2, 4)".
          text = ""; split("", listed)
          for (c = 1; c <= k; c++) {
            if (!((what, cols[c]) in limit) || (limit[what, cols[c]] in listed)) continue
            l = limit[what, cols[c]]; listed[l] = 1; at = ""
            for (d = c; d <= k; d++)
              if ((what, cols[d]) in limit && limit[what, cols[d]] == l)
                at = at (at == "" ? "" : ", ") cols[d]
            text = text (text == "" ? "" : "; ") l " (" at (at == "1" ? " CPU" : " CPUs") ")"
          }
        } else {
          text = limits[what, "limit"]
        }
        line = "| " what " | " text " |"
        for (c = 1; c <= k; c++) {
          v = ((what, cols[c]) in cell) ? cell[what, cols[c]] : "not run"
          line = line " " v " |"
        }
        print line
      }
    }'
  echo
  echo "Exit status of every program (0 its targets met, 2 missed, else failed):"
  echo
  echo "| program |$(for n in $counts; do [ "$n" = 1 ] && printf ' 1 CPU |' || printf ' %s CPUs |' "$n"; done)"
  echo "|---|$(for n in $counts; do printf -- '---|'; done)"
  for n in $counts; do sed "s/^/$n /" "$OUT/cpus$n/status.txt"; done | awk -v counts="$counts" '
    BEGIN { k = split(counts, cols, " ") }
    {
      if (!($2 in seen)) { seen[$2] = 1; order[++rows] = $2 }
      word = $3 == 0 ? "met" : $3 == 2 ? "**missed**" : "**FAILED (" $3 ")**"
      status[$2, $1] = word
    }
    END {
      for (r = 1; r <= rows; r++) {
        line = "| " order[r] " |"
        for (c = 1; c <= k; c++)
          line = line " " (((order[r], cols[c]) in status) ? status[order[r], cols[c]] : "not run") " |"
        print line
      }
    }'
}
