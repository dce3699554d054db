/*
 * Gathers what printing, mailing and archiving a document need as text: the print layout's name,
 * the filled-in e-mail text, and the code and path of the archived PDF. The functions keep no
 * state between calls, and only the layout choice reads the database. The archive code is meant to
 * feed the file name, which replaces the characters that a series or number could bring in and a
 * file name cannot hold.
 */
#include "documents/ComandoStampa.h"

#include "core/Avvisi.h"
#include "core/ricerche/RicercaChiave.h"

#include <QDir>

// Type words are compared exactly, and an empty type falls in the invoice family. An empty result
// means either an unknown type, without a message, or company settings that could not be read,
// after a warning.
QString GetTipoStampaDocumento(DatabaseAzienda &db, const QString &tipo)
{
    struct Famiglia
    {
        QStringList tipi;
        const char *campo, *parametrica, *standard;
    };
    // A new type needs its word in a family here, or the function gives no layout for it. The
    // `campo` texts are column names of "Tabella Azienda" and must match them.
    static const QList<Famiglia> famiglie{
        {{QStringLiteral("FATTURA"),
          QStringLiteral("FATTURA DIFFERITA"),
          QStringLiteral("FATTURA ACCOMPAGNATORIA"),
          QStringLiteral("NOTA CREDITO"),
          QString()},
         "Tipo foglio stampa fatture",
         "STAMPA FATTURE PARAMETRICA",
         "STAMPA FATTURE STANDARD"},
        {{QStringLiteral("DDT")}, "Tipo foglio stampa DDT", "STAMPA DDT PARAMETRICA", "STAMPA DDT STANDARD"},
        {{QStringLiteral("ORDINE A FORNITORE"), QStringLiteral("ORDINE")},
         "Tipo foglio stampa Ordini",
         "STAMPA ORDINI PARAMETRICA",
         "STAMPA ORDINE A FORNITORE"},
        {{QStringLiteral("IMPEGNO DA CLIENTE"), QStringLiteral("IMPEGNO")},
         "Tipo foglio stampa Impegni",
         "STAMPA IMPEGNI PARAMETRICA",
         "STAMPA IMPEGNO DA CLIENTE"},
        {{QStringLiteral("OFFERTA")}, "Tipo foglio stampa Offerte", "STAMPA OFFERTA PARAMETRICA", "STAMPA OFFERTA"},
        {{QStringLiteral("PREVENTIVO")},
         "Tipo foglio stampa Preventivi",
         "STAMPA PREVENTIVI PARAMETRICO",
         "STAMPA PREVENTIVI"},
    };
    for (const Famiglia &f : famiglie) {
        if (!f.tipi.contains(tipo))
            continue;
        const auto r = RicercaChiave::primoRecord(db, QStringLiteral("Tabella Azienda"), {QString::fromUtf8(f.campo)});
        if (!r) {
            avvisi().beep();
            avvisi().messaggio(QStringLiteral("Errore. Parametri azienda non impostati."),
                               QStringLiteral("Funzione GetTipoStampa"),
                               Avvisi::Icona::Avviso);
            return {};
        }
        // Just "X" selects the parametric layout; a blank or other value falls back to the
        // standard one.
        return QString::fromLatin1(r->VT(0) == QLatin1String("X") ? f.parametrica : f.standard);
    }
    return {};
}

// Works in a single pass, so inserted values are not scanned again: a counterpart name containing
// "%n" stays as it is. "N. %n/%s" with number 12 and series A gives "N. 12/A".
QString SostituisciSegnapostiEmail(const QString &testo, const SegnapostiEmail &v)
{
    QString out;
    out.reserve(testo.size());
    for (qsizetype i = 0; i < testo.size(); ++i) {
        if (testo.at(i) == QLatin1Char('%') && i + 1 < testo.size()) {
            const QString *valore = nullptr;
            switch (testo.at(i + 1).unicode()) {
            case 't':
                valore = &v.tipo;
                break;
            case 'n':
                valore = &v.numero;
                break;
            case 's':
                valore = &v.serie;
                break;
            case 'd':
                valore = &v.data;
                break;
            case 'c':
                valore = &v.controparte;
                break;
            case 'a':
                valore = &v.azienda;
                break;
            default:
                // An unknown letter leaves `valore` null and the percent sign is copied as plain
                // text, as is one at the end. In "%%n" the first sign is kept and "%n" is
                // replaced.
                break;
            }
            if (valore) {
                out += *valore;
                // Skips the letter; the loop's own step has accounted for the percent sign.
                ++i;
                continue;
            }
        }
        out += testo.at(i);
    }
    return out;
}

// An invoice of 2024, series A, number 12 gives "FV-2024-A-12". Without a series both dashes
// remain, "FV-2024--12", so the parts keep their places. Types outside the list give an empty
// code.
QString GetCodiceDocumentoArchivioOttico(const QString &tipo,
                                         const QDate &data,
                                         const QString &serie,
                                         const QString &numero)
{
    QString prefisso;
    if (tipo == QLatin1String("FATTURA") || tipo == QLatin1String("NOTA CREDITO")
        || tipo == QLatin1String("FATTURA ACCOMPAGNATORIA") || tipo == QLatin1String("FATTURA DIFFERITA"))
        prefisso = QStringLiteral("FV-");
    else if (tipo == QLatin1String("DDT"))
        prefisso = QStringLiteral("BV-");
    else if (tipo == QLatin1String("ORDINE"))
        prefisso = QStringLiteral("OF-");
    else if (tipo == QLatin1String("IMPEGNO"))
        prefisso = QStringLiteral("CO-");
    else if (tipo == QLatin1String("PREVENTIVO"))
        prefisso = QStringLiteral("PR-");
    else
        return {};
    return prefisso + QString::number(data.year()) + QLatin1Char('-') + serie + QLatin1Char('-') + numero;
}

std::optional<QString> NomeFileArchiviazioneOttica(const QString &cartella, const QString &codice)
{
    if (cartella.trimmed().isEmpty())
        return std::nullopt;
    QString nome = codice;
    // A separator in the series would otherwise turn part of the name into a folder:
    // "FV-2024-A/B-12" becomes "FV-2024-A_B-12.PDF". Two codes differing just in these characters
    // share one name.
    for (QChar &c : nome)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QChar(0))
            c = QLatin1Char('_');
    nome += QStringLiteral(".PDF");
    // ".." alone can no longer be the name: it always carries the type's prefix or ".PDF".
    return QDir(cartella).filePath(nome);
}
