#pragma once

#include <QString>
#include <QVariant>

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
// Document kinds: the five header tables, each with its row letter in the stock ledger ("F",
// "D", "O", "I", "P") and its type words (the four invoice words share "Fatture").
// The header table of a type word, empty for any other word.
QString TabellaTestateDaTipo(const QString &tipo);
// The header table of a row letter, empty for any other letter.
QString TabellaTestateDaLettera(const QString &tipo);
// True for the five document header tables (the only names the table arguments accept).
bool IsTabellaTestateDocumenti(const QString &tabella);

// A series as it is stored and sought: trimmed, the empty text (never Null) for no series.
QString ValoreSerie(const QString &serie);
// The same in upper case: the series every document writer stores and binds, so "" and " "
// are one series on both engines.
QString SerieDocumento(const QString &serie);
// The SQL condition on a series column for a trimmed series: the empty series matches an empty,
// blank or Null column. Binds one value (the trimmed series) in either case.
QString CondizioneSerie(const QString &colonna, const QString &serie);
// Whether a stored series meets CondizioneSerie(serie) as the engines judge it, for rows read
// together and sorted out in memory: blanks or Null for no series (TRIM takes only blanks),
// else the same text in either case (text columns compare without case).
bool SerieCorrisponde(const QVariant &letta, const QString &serie);
// The highest number of the series (trimmed in place); 0 when none.
qint64 GetUltimoNumeroDocumento(DatabaseAzienda &db, const QString &tipo, QString &serie);
// The date of that document as "dd/MM/yyyy", empty when there is none.
QString GetDataDocumentoDaTipoDocumento(DatabaseAzienda &db, const QString &tipo, const QString &serie, qint64 numero);
