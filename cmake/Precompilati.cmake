# Precompiled headers (CORVELLA_PCH, off by default): the standard, Qt and GoogleTest headers most
# sources include, compiled once for each kind of target (engines, windows, tests) and reused by
# every target of that kind (REUSE_FROM). GCC takes a precompiled header only when each macro
# defined on the command line that made it is defined alike where it is used, so each kind's
# header is made by a target of its own holding the macros every user has (no <lib>_EXPORTS, only
# the Qt modules all of them link), under the same code-generation options; a target with other
# options (hidden visibility) compiles its own. Engines get QtCore and QtSql only: no widget
# header reaches an engine through it. The tests' header leaves out <QtTest/qtest.h>, whose
# content depends on the Qt modules an executable links.
# Off by default: on RelWithDebInfo it saves about a fifth of an engine's compile and nothing
# measurable of a window's or a test's (code generation dominates there), while each header
# (160-280 MB) holds its build folder's paths, so ccache no longer shares objects between
# build folders.
set(CORVELLA_PCH_motore
    <algorithm> <functional> <memory> <optional> <utility> <vector>
    <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap> <QObject>
    <QRegularExpression> <QSet> <QSqlDatabase> <QSqlError> <QSqlQuery> <QSqlRecord> <QString>
    <QStringList> <QVariant>)
set(CORVELLA_PCH_finestre ${CORVELLA_PCH_motore}
    <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QGroupBox> <QHBoxLayout>
    <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QMdiArea> <QMdiSubWindow> <QMenu> <QPointer>
    <QPushButton> <QRadioButton> <QTabWidget> <QTableWidget> <QTimer> <QToolBar> <QToolButton>
    <QVBoxLayout> <QWidget>)
set(CORVELLA_PCH_prove ${CORVELLA_PCH_finestre}
    <gmock/gmock.h> <gtest/gtest.h> <QSignalSpy> <QTemporaryDir> <QtTest/qtestevent.h>
    <QtTest/qtestcase.h> <QtTest/qtesttouch.h>)

if(CORVELLA_PCH)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/vuoti/precompilati.cpp CONTENT "// precompiled headers only\n")
  set(_moduli_motore Qt6::Core Qt6::Sql)
  set(_moduli_finestre Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql)
  set(_moduli_prove Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::Test GTest::gtest GTest::gmock)
  foreach(tipo motore finestre prove)
    if(tipo STREQUAL "prove" AND NOT CORVELLA_TESTS)
      continue()
    endif()
    add_library(corvella_pch_${tipo} OBJECT EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/vuoti/precompilati.cpp)
    set_target_properties(corvella_pch_${tipo} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_link_libraries(corvella_pch_${tipo} PRIVATE ${_moduli_${tipo}})
    corvella_avvisi_compilatore(corvella_pch_${tipo})
    target_precompile_headers(corvella_pch_${tipo} PRIVATE ${CORVELLA_PCH_${tipo}})
  endforeach()
endif()

# Gives target t the precompiled header of its kind (motore, finestre, prove).
function(corvella_precompilati t tipo)
  if(NOT CORVELLA_PCH)
    return()
  endif()
  get_target_property(visibilita ${t} CXX_VISIBILITY_PRESET)
  if(visibilita)
    target_precompile_headers(${t} PRIVATE ${CORVELLA_PCH_${tipo}})
  else()
    target_precompile_headers(${t} REUSE_FROM corvella_pch_${tipo})
  endif()
endfunction()
