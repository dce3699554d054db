#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The parameter file of a custom report: the layout's path with ".ini" in place of its
// extension. "[Istruzione di selezione]" holds the statement, "[Parametri]" one parameter a
// line: placeholder|type (0 text, 1 number, 2 date)|default|description|value.
struct ParametroReport
{
    QString id;
    QString tipo;
    QString predefinito;
    QString descrizione;
    QString valore;
    // 0, 1, 2; -1 for any other type (the placeholder stays in the statement).
    int tipoValore() const;
};

// A statement ready to run: the placeholders became "?" and their values are bound in order.
struct IstruzioneReport
{
    QString sql;
    QVariantList valori;
};

class ParametriReport
{
public:
    QString sql;
    QList<ParametroReport> parametri;

    static void CaricaFileIni(const QString &nomeFileParametri,
                              QString &sqlstm,
                              QList<ParametroReport> &matriceParametri);
    // False, after telling the user, when the file cannot be opened.
    bool CaricaDati(const QString &nomeFileIni);

    // Every placeholder of a parameter of a known type is replaced by a bound value: the typed
    // value, or the default when the value is empty. Where placeholders overlap the longest
    // one at a place wins, so a short placeholder never cuts into a longer one.
    IstruzioneReport RigeneraSql(const QString &sqlstm) const;

    // The message for a value typed into the value cell, empty when it is accepted.
    static QString erroreValore(int tipo, const QString &valore);
};

// The window that asks the values; the program's own is installed by the windows library.
class FinestraParametriReport
{
public:
    virtual ~FinestraParametriReport() = default;
    // Shows the parameters (and the editable statement) modally; false when cancelled.
    virtual bool chiedi(ParametriReport &parametri) = 0;
};
FinestraParametriReport &finestraParametriReport();
void installaFinestraParametriReport(FinestraParametriReport *f); // nullptr: one that cancels
