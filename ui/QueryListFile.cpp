/*
 * Loads a query list from a file and checks it. A blank list or one longer than kQueryListLimit is
 * emptied, and a refusal message is returned instead of an empty one.
 */
#include "QueryListFile.h"

#include <QFile>

#include "foundation/StrList.h"

namespace korvelin {

QString LoadQueryListFile(TStrList& list, const QString& file) {
  list.Clear();
  list.LoadFromFile(QFile::encodeName(file).toStdString());
  QString refusal;
  if (list.Count() == 0 || list.TextIsBlank())
    refusal = file + QStringLiteral("是空的!");
  else if (list.Count() > kQueryListLimit)
    refusal = QStringLiteral("批量查询最多支持") + QString::number(kQueryListLimit) + QStringLiteral("条记录!");
  // Refused lists are emptied, so callers never hold one.
  if (!refusal.isEmpty()) list.Clear();
  return refusal;
}

}  // namespace korvelin
