#include "platform/read_file.h"

#include <QFile>

namespace pf {

bool readWholeFile(const QString& fileName, QByteArray& data, QString& error)
{
    data.clear();
    QFile f(fileName);
    if (f.open(QIODevice::ReadOnly)) {
        data = f.readAll();
        if (f.error() == QFileDevice::NoError)
            return true;
        data.clear();
    }
    error = f.errorString();
    return false;
}

}  // namespace pf
