// A second program of the suite for the lock tests: it edits one offense,
// which takes its lock, says so with the names it is known by, and holds the
// lock until its standard input says "cancel" or "post" or closes.
//
//   dbaccess_lock_holder CONNECTSTRING KEY
#include "dbaccess/BxMSAccess.h"
#include "dbaccess/BxSQLDatabase.h"

#include "platform/os/OsServices.h"

#include <clocale>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    if (argc != 3) {
        std::cerr << "usage: dbaccess_lock_holder CONNECTSTRING KEY\n";
        return 2;
    }
    try {
        TBxSQLDatabase database(nullptr);
        database.SetConnectString(QString::fromLocal8Bit(argv[1]));
        TBxMSQuery query(nullptr);
        query.SetConnection(&database);
        query.SetSQL(QStringLiteral("SELECT * FROM dbo.Offense WHERE UniqueKey = :Key"));
        query.ParamByName(u"Key").SetAsString(QString::fromLocal8Bit(argv[2]));
        query.Open();
        query.Edit();
        const QString executable = OsServices().ExecutableFileName();
        std::cout << "locked\t" << OsServices().UserName().toStdString() << '\t'
                  << OsServices().ComputerName().toStdString() << '\t'
                  << executable.mid(executable.lastIndexOf(u'\\') + 1).toStdString() << std::endl;
        std::string command;
        std::getline(std::cin, command);
        if (command == "post") {
            query.FieldByName(u"EditCount")
                .SetAsInteger(query.FieldByName(u"EditCount").AsInteger() + 1);
            query.Post();
        } else {
            query.Cancel();
        }
        std::cout << "released" << std::endl;
        return 0;
    } catch (const std::exception& error) {
        std::cout << "error\t" << error.what() << std::endl;
        return 1;
    }
}
