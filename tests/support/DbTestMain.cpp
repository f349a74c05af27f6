#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv) {
    // No QApplication here: the ODBC driver converts text by the C locale.
    std::setlocale(LC_ALL, "");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
