# The peer of quillon-check in the benchmark: cuts every record by its layout,
# fixed-width records with FIELDWIDTHS and "|"-delimited ones with FS, sums the
# field lengths and counts the records whose total is not the layout's. The
# layout tables come from quillon-make-records --gawk-layouts.
{
    sub(/\r$/, "")
    if (substr($0, 1, 4) == "    " && substr($0, 5, 1) != " ") {
        delimited = substr($0, 5, 1) == "|"
        key = delimited ? substr($0, 6, 1) : substr($0, 5, 1)
    } else {
        delimited = substr($0, 2, 1) == "|"
        key = substr($0, 1, 1)
    }
    records++
    if (length($0) < 6 || !(key in widths)) {
        unknown++
        next
    }
    if (delimited)
        FS = "|"
    else
        FIELDWIDTHS = widths[key] " *"
    $0 = $0
    total = 0
    for (i = 1; i <= NF; i++)
        total += length($i)
    if (total != expected[key])
        mismatched++
}
END {
    printf "%d records, %d mismatched, %d unknown\n", records, mismatched, unknown
}
