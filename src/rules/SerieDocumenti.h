#pragma once

#include <QString>

class DatabaseAzienda;

// Document series and the two lookups of the numbering by type word ("FATTURA", "NOTA CREDITO",
// "FATTURA ACCOMPAGNATORIA", "FATTURA DIFFERITA", "DDT", "ORDINE", "IMPEGNO", "PREVENTIVO").
// Series are stored trimmed; an empty series and a single blank are the same series.

// The trimmed series (the argument is trimmed in place), or " " when empty.
QString NormalizzaSerie(QString &serie);
QString NormalizzaSerie(const QString &serie);
// "" for no series, else "/" and the trimmed series.
QString FormattaSerieConBarra(const QString &serie);
// "%AAA" becomes the four-digit year of the date text ("dd/MM/yyyy"; today's year when it is
// not a date), then "%A" its last two digits.
QString EspandiMascheraNumero(const QString &maschera, const QString &testoData);
// The header table of a type word, empty for any other word.
QString TabellaTestateDaTipo(const QString &tipo);
// The highest number of the series (trimmed in place); 0 when none.
qint64 GetUltimoNumeroDocumento(DatabaseAzienda &db, const QString &tipo, QString &serie);
// The date of that document as "dd/MM/yyyy", empty when there is none.
QString GetDataDocumentoDaTipoDocumento(DatabaseAzienda &db, const QString &tipo, const QString &serie, qint64 numero);
