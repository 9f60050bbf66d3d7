#pragma once
// The lists of queries a user loads from a file: the batch search list of
// the Concordance tab and the regex list of the Collocation tab, one query
// a line, at most kQueryListLimit lines.
#include <QString>

namespace korvelin {

class TStrList;

constexpr int kQueryListLimit = 10000;

// Loads file into list. A list it refuses (more lines than the limit, or
// nothing but blanks) is emptied, and the message to show is returned;
// an accepted list returns an empty text.
QString LoadQueryListFile(TStrList& list, const QString& file);

}  // namespace korvelin
