#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantList>

class DatabaseAzienda;
class QObject;

// The item prints: the statement of each kind from the selections (every value bound), and
// the print itself through a stored layout.
namespace StampeArticoli {

enum class Tipo { DatiContabili, Sintetica, Analitica };

struct Selezione
{
    QString daCodice;
    QString aCodice;
    QString gruppo;
    QString sottogruppo;
    QString fornitore;
    bool perDescrizione = false;
};

struct Istruzione
{
    QString sql;
    QVariantList valori;
};

QString titolo(Tipo tipo);
QString layout(Tipo tipo);
Istruzione sqlArticoli(Tipo tipo, const Selezione &s);
// The stock progressives and the additional codes of a range of items.
Istruzione sqlContabile(const QString &daCodice, const QString &aCodice);
Istruzione sqlCodiciAggiuntivi(const QString &daCodice, const QString &aCodice);

// Asks the destination and delivers the print; false when cancelled or when it failed.
bool stampa(DatabaseAzienda &db,
            const QString &titolo,
            const QString &layout,
            const Istruzione &istruzione,
            const QMap<QString, QString> &parametri,
            QObject *finestra);

} // namespace StampeArticoli
