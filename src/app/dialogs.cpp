#include "dialogs.h"

#include "messages.h"

namespace bw {

void CusErr(Dialogs& dialogs, QWidget* parent, int code) {
  dialogs.Warning(parent, QString::fromStdString(CusErrTitle(code)),
                  QString::fromStdString(CusErrText(code)));
}

}  // namespace bw
