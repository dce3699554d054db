/*
 * Reads a report's parameter file into a statement and a parameter list, then turns the statement
 * into one with bound values. CaricaDati loads both members, the window may change them, and
 * RigeneraSql builds the result from the statement it is given and the current parameters. The
 * window is reached through a replaceable global pointer.
 */
#include "printing/ParametriReport.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Percorsi.h"
#include "core/TestoAnsi.h"

#include <QDate>
#include <QFile>

int ParametroReport::tipoValore() const
{
    // The number is compared before the cast, so a value too large for int gives -1.
    const auto t = ArrotondaPari(NumNullToZero(tipo), 0);
    return t == 0 || t == 1 || t == 2 ? int(t) : -1;
}

void ParametriReport::CaricaFileIni(const QString &nomeFileParametri,
                                    QString &sqlstm,
                                    QList<ParametroReport> &matriceParametri)
{
    // Cleared before the file is opened: a file that cannot be read leaves both results empty.
    sqlstm.clear();
    matriceParametri.clear();
    QFile f(nomeFileParametri);
    if (!f.open(QIODevice::ReadOnly))
        return;
    enum { Nessuna, Istruzione, Parametri } sezione = Nessuna;
    for (const QString &riga : TestoAnsi::righe(f.readAll())) {
        if (riga == QLatin1String("[Istruzione di selezione]")) {
            sezione = Istruzione;
            continue;
        }
        if (riga == QLatin1String("[Parametri]")) {
            sezione = Parametri;
            continue;
        }
        if (riga.startsWith(QLatin1Char('\'')) || riga.trimmed().isEmpty())
            continue;
        if (sezione == Istruzione) {
            // Lines are joined by one space: "SELECT *" and "FROM t" give "SELECT * FROM t".
            sqlstm = (sqlstm + QLatin1Char(' ') + riga).trimmed();
        } else if (sezione == Parametri) {
            const QStringList c = riga.split(QLatin1Char('|'));
            // value() gives an empty string for a missing field, so a short line still makes a
            // parameter; fields after the fifth are dropped.
            matriceParametri.append({c.value(0), c.value(1), c.value(2), c.value(3), c.value(4)});
        }
    }
}

bool ParametriReport::CaricaDati(const QString &nomeFileIni)
{
    // Tested first because CaricaFileIni clears its results and reports nothing; on this failure
    // the earlier statement and parameters stay.
    if (!EsisteFileApribile(nomeFileIni)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("File %1 non trovato.").arg(nomeFileIni),
                     QStringLiteral("Funzione CaricaParametri()"));
        return false;
    }
    CaricaFileIni(nomeFileIni, sql, parametri);
    return true;
}

IstruzioneReport ParametriReport::RigeneraSql(const QString &sqlstm) const
{
    IstruzioneReport out;
    qsizetype i = 0;
    while (i < sqlstm.size()) {
        // An empty id would match everywhere and move i by nothing, so the loop would not end.
        // With ids "@d" and "@data", the text "@data" takes the second and i moves by 5. Of two
        // equal ids the first in the list wins.
        const ParametroReport *scelto = nullptr;
        for (const auto &p : parametri)
            if (!p.id.isEmpty() && p.tipoValore() >= 0 && QStringView(sqlstm).mid(i).startsWith(p.id)
                && (!scelto || p.id.size() > scelto->id.size()))
                scelto = &p;
        if (!scelto) {
            out.sql += sqlstm.at(i++);
            continue;
        }
        const QString v = scelto->valore.isEmpty() ? scelto->predefinito : scelto->valore;
        switch (scelto->tipoValore()) {
        case 1:
            out.valori << NumNullToZero(v);
            break;
        case 2: {
            // A text that is no date stands for the empty date, as the statement always had it.
            const QDate d = TestoInData(v);
            out.valori << (d.isValid() ? d : QDate(1899, 12, 30));
            break;
        }
        default:
            out.valori << v;
            break;
        }
        out.sql += QLatin1Char('?');
        i += scelto->id.size();
    }
    return out;
}

QString ParametriReport::erroreValore(int tipo, const QString &valore)
{
    // Empty is accepted for each type because RigeneraSql then uses the default.
    if (valore.isEmpty())
        return {};
    if (tipo == 1 && !TestoInNumero(valore))
        return QStringLiteral("Per questo campo è richiesto un valore numerico.");
    if (tipo == 2 && !TestoInData(valore).isValid())
        return QStringLiteral("Per questo campo è richiesto un valore di tipo data.");
    return {};
}

namespace {

class FinestraCheAnnulla final : public FinestraParametriReport
{
public:
    bool chiedi(ParametriReport &) override { return false; }
};

// Not owned: whoever installs a window keeps it alive until another, or nullptr, is installed.
FinestraParametriReport *g_finestra = nullptr;

} // namespace

FinestraParametriReport &finestraParametriReport()
{
    static FinestraCheAnnulla annulla;
    return g_finestra ? *g_finestra : annulla;
}

void installaFinestraParametriReport(FinestraParametriReport *f)
{
    g_finestra = f;
}
