# Doxygen input filter for the framework's headers. Our headers document each declaration
# with the plain // comment right above it (or after it on the same line); this turns those
# comments into Doxygen's /// and ///< forms, so the reference reads the comments the code
# already has instead of a second set. Line numbers stay as they are, so Doxygen's warnings
# point at the real lines.
#
# - a line that is only a // comment becomes a /// comment (the next declaration's);
# - a // comment after a declaration (code ending in ";" or ",") becomes ///< (that
#   declaration's), and so do the comment lines that continue it at the same column;
# - a comment that stands alone, followed by a blank line instead of a declaration, is
#   about the whole header and becomes the file's documentation (\file);
# - in the comments' text, the characters Doxygen would read as commands or markup of its
#   own (\ @ < > & % #) are escaped, except inside `code spans` and "quoted texts";
# - a header without such a comment is marked documented all the same (an empty \file
#   block on its first line), so the free functions, type aliases and macros it declares
#   are part of the reference.

# Escapes Doxygen's special characters in comment text, leaving `code spans` and "quoted
# texts" alone: Doxygen takes both as they are.
function escape(text,    out, i, c, inCode, inQuote) {
    out = ""
    inCode = 0
    inQuote = 0
    for (i = 1; i <= length(text); i++) {
        c = substr(text, i, 1)
        if (c == "`" && !inQuote) inCode = !inCode
        else if (c == "\"" && !inCode) inQuote = !inQuote
        else if (!inCode && !inQuote && index("\\@<>&%#", c) > 0) c = "\\" c
        out = out c
    }
    return out
}

# The column of the // that starts a comment outside string and character literals, or 0.
function commentColumn(line,    i, c, quote) {
    quote = ""
    for (i = 1; i < length(line); i++) {
        c = substr(line, i, 1)
        if (quote != "") {
            if (c == "\\") i++
            else if (c == quote) quote = ""
        } else if (c == "\"" || c == "'") {
            quote = c
        } else if (substr(line, i, 2) == "//") {
            return i
        }
    }
    return 0
}

{ lines[NR] = $0 }

END {
    # The comment block that ends right before a blank line, if any: the file's own.
    fileComment = 0
    for (n = 2; n <= NR; n++) {
        if (lines[n] ~ /^[ \t]*$/ && lines[n - 1] ~ /^\/\/ /) { fileComment = n - 1; break }
    }
    trailingColumn = 0
    for (n = 1; n <= NR; n++) {
        line = lines[n]
        suffix = (n == 1 && fileComment == 0) ? " /** \\file */" : ""
        if (n == fileComment) suffix = " \\file"
        column = commentColumn(line)
        if (column == 0) {
            trailingColumn = 0
            print line suffix
            continue
        }
        code = substr(line, 1, column - 1)
        text = substr(line, column + 2)
        # Already a Doxygen comment (///, //!): left as it is.
        if (text ~ /^[\/!]/) {
            trailingColumn = 0
            print line suffix
            continue
        }
        if (code ~ /^[ \t]*$/) {
            if (trailingColumn == column) {
                print code "///<" escape(text) suffix
            } else {
                trailingColumn = 0
                print code "///" escape(text) suffix
            }
            continue
        }
        if (code ~ /[;,][ \t]*$/) {
            print code "///<" escape(text) suffix
            trailingColumn = column
            continue
        }
        trailingColumn = 0
        print line suffix
    }
}
