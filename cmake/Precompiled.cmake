# Precompiled headers. Parsing the Qt and GoogleTest headers is most of the compile time of a
# page or a test file, and almost every file of those targets includes the same few; each
# target gets its own precompiled header, since GCC takes one only with the same flags.
set(tandel_std_headers <algorithm> <array> <cstdint> <cstring> <filesystem> <functional> <map>
    <memory> <optional> <string> <vector>)
set(tandel_qt_headers <QApplication> <QCheckBox> <QComboBox> <QDialog> <QFile> <QFormLayout>
    <QGroupBox> <QHBoxLayout> <QImage> <QKeyEvent> <QLabel> <QLineEdit> <QMouseEvent> <QPainter>
    <QPushButton> <QString> <QVBoxLayout> <QWidget>)

# tandel_precompile(target [QT] [GTEST] [QTEST])
function(tandel_precompile target)
    # A unity batch parses the headers once for its many files: there a precompiled header costs
    # more to make than it saves (a normal build of the whole tree: 152 s with, 132 s without).
    if(CMAKE_UNITY_BUILD)
        return()
    endif()
    cmake_parse_arguments(PCH "QT;GTEST;QTEST" "" "" ${ARGN})
    set(headers ${tandel_std_headers})
    if(PCH_QT)
        list(APPEND headers ${tandel_qt_headers})
    endif()
    if(PCH_GTEST)
        list(APPEND headers <gtest/gtest.h>)
    endif()
    if(PCH_QTEST)
        list(APPEND headers <QTest> <QSignalSpy> <QTabWidget> <QTreeWidget>)
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
