cmake_policy(SET CMP0057 NEW)
# Run by ctest: fails when a source outside the stamped writer checks a record's stamp or asks
# about it itself, the shape that lost saves between workstations. A window engine saves a
# loaded record through ScritturaMarcata (src/core/ricerche). -DSORGENTI=<src>
file(GLOB_RECURSE _file ${SORGENTI}/*.cpp)
# Saves checked another way, on purpose: the stock correction compares the totals themselves
# under a lock (movements change them without a stamp); the commission record is numbered in
# its save and rewrites its header only while the stamp read still holds; a numbering counter is
# compared whole (number, date, stamp) under a lock, since document saves move it without a stamp;
# a company bank's stamp counts are compared whole at its save, since an issue of bills raises
# them without a stamp; a production order's delete and pay-in ask on the stamp read, then hold
# the header by a write conditional on that same stamp inside their transaction.
set(_ammessi core/RecordCondivisi.cpp core/ricerche/ScritturaChiave.cpp core/ricerche/ScritturaMarcata.cpp
             items/ContabileArticoli.cpp masterdata/ProvvigioniAgenti.cpp documents/ProgressiviNumerazione.cpp
             receivables/BancheAzienda.cpp production/clsODP.cpp production/clsODPProduzione.cpp)
# Where a transaction may declare a window's stamp its own (its unchanged stamp then survives the
# database's stamp triggers): the writers of the window that holds the record. Anywhere else a
# batch would write under a window's name and the window would not see it. The stock progressives
# declare the token of the window whose movement they write, only where nothing is declared yet.
# The order window's pay-in and the bill tree's component dialog write the record their window holds,
# and so does the e-invoice storing its progressive on the invoice its window holds.
set(_dichiaranti core/db/DatabaseAzienda.cpp core/RecordCondivisi.cpp core/ricerche/ScritturaMarcata.cpp
                 core/ricerche/ScritturaChiave.cpp documents/DocumentoVendita.cpp documents/RegistrazioneStampa.cpp
                 rules/ProgressiviMagazzino.cpp production/clsODPProduzione.cpp production/ComponenteDiba.cpp
                 einvoice/GenerazioneFatturaPA.cpp)
set(_errori "")
foreach(f ${_file})
  file(RELATIVE_PATH rel ${SORGENTI} ${f})
  if(NOT rel IN_LIST _dichiaranti)
    file(STRINGS ${f} dichiarate REGEX "dichiaraMarcaPropria[ \t]*\\(")
    foreach(r ${dichiarate})
      string(STRIP "${r}" r)
      string(APPEND _errori "\n  src/${rel}: ${r}")
    endforeach()
  endif()
  if(rel IN_LIST _ammessi)
    continue()
  endif()
  file(STRINGS ${f} righe REGEX "(ChiediSeNonSovrascrivere|RecordVariatoDaAltri|VerificaRecordVariato|LeggiMarca|scriviSeInvariato)[ \t]*\\(")
  # A window engine stamps a row by MarcaRecord (loading) and by the writer (saving), never by
  # hand: a stamp written without the check is how a save overwrites another unseen.
  if(rel MATCHES "^(controls|items|masterdata|shell|warehouse)/")
    file(STRINGS ${f} mani REGEX "ValoriMarca[ \t]*\\(")
    list(APPEND righe ${mani})
  endif()
  foreach(r ${righe})
    string(STRIP "${r}" r)
    string(APPEND _errori "\n  src/${rel}: ${r}")
  endforeach()
endforeach()
if(_errori)
  message(FATAL_ERROR "A record's stamp is checked outside the stamped writer (save it through ScritturaMarcata):${_errori}")
endif()
message(STATUS "Every stamped record is saved through the stamped writer")
