/*
 * Turns a supplier's delivery file into movement records and creates the items they need.
 * LeggiFileConsegna only parses and checks, without touching the database; ImportaFileConsegna
 * calls it first, then reads the supplier and list descriptions, and only then opens the
 * transaction that writes items and prices. Failures are found both from the calls' answers and
 * from the failed-statement counter, taken before the first read. The log is rewritten on success
 * and on failure, while a cancel leaves it alone.
 */
#include "warehouse/ImportFileConsegna.h"

#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Percorsi.h"
#include "core/TestoAnsi.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ricerche/ScrittureRapide.h"
#include "rules/PrezziListino.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <cmath>

namespace {

// The last field each format reads: a line that stops before it is broken.
int ultimoCampo(FormatoConsegna f)
{
    return f == FormatoConsegna::Edif ? 10 : 13;
}

// Joins prefix and code with a space and keeps the result up to 21 characters. A longer one loses
// the spaces inside the code, not those of the prefix, and is then cut: "ABC" with "1234 5678 9012
// 3456 78" makes 26 characters and becomes "ABC 12345678901234567".
QString codiceEdif(const QString &prefisso, const QString &codice)
{
    if (codice.isEmpty())
        return QStringLiteral("-M");
    const QString intero = prefisso + QLatin1Char(' ') + codice;
    if (intero.size() < 22)
        return intero;
    QString compatto = codice;
    compatto.remove(QLatin1Char(' '));
    return (prefisso + QLatin1Char(' ') + compatto).left(21);
}

// The same 21-character limit without a prefix: a code that fits keeps its spaces, while one of 24
// characters with 4 spaces comes down to 20 and needs no cut.
QString codiceSonepar(QString codice)
{
    if (codice.isEmpty())
        return QStringLiteral("-M");
    if (codice.size() > 21)
        codice = codice.remove(QLatin1Char(' ')).left(21);
    return codice;
}

bool scriviLog(const QString &file, const QStringList &righe)
{
    // With no lines the log is still written, as an empty file, so it doesn't go on showing the
    // messages of an earlier import.
    return ScriviFileAtomico(file, righe.isEmpty() ? QByteArray() : TestoAnsi::unisciRighe(righe));
}

} // namespace

LetturaConsegna LeggiFileConsegna(FormatoConsegna formato,
                                  const QByteArray &contenuto,
                                  int lunghezzaDescrizione,
                                  int decimaliPrezzo,
                                  int lunghezzaCodice,
                                  const std::function<bool(int, int)> &avanzamento)
{
    LetturaConsegna l;
    const QStringList righe = TestoAnsi::righe(contenuto);
    const QChar separatore = formato == FormatoConsegna::Edif ? QLatin1Char('|') : QLatin1Char(';');
    const int n = lunghezzaDescrizione > 0 ? lunghezzaDescrizione : 30;
    // Drops the records already read, so the caller gets either the whole file or none of it, and
    // returns the result for the caller to pass on at once.
    const auto rifiuta = [&](int riga, const QString &perche) {
        l.rigaErrore = riga;
        l.errore
            = QStringLiteral("Errore alla riga %1 del file: %2. Il file non è stato importato.").arg(riga).arg(perche);
        l.record.clear();
        return l;
    };
    // Outside text becomes a number only when it is one and fits its column: a quantity of
    // "1e20" or an amount beyond the currency's range refuses the line instead of being stored.
    const auto numero = [](const QString &testo, double massimo, double &valore) {
        valore = 0;
        // An empty field counts as zero and is accepted.
        if (testo.isEmpty())
            return true;
        const auto v = TestoInNumero(testo);
        if (!v || !std::isfinite(*v) || std::abs(*v) > massimo)
            return false;
        valore = *v;
        return true;
    };
    const auto nomeNumero = [](const char *campo, const QString &testo) {
        return QStringLiteral("%1 '%2' non è un numero ammesso").arg(QString::fromUtf8(campo), testo);
    };
    // Sonepar files open with their header row; Edif files have none.
    l.record.reserve(righe.size());
    for (int i = formato == FormatoConsegna::Sonepar ? 1 : 0; i < righe.size(); ++i) {
        // Since i is the line's index, Edif asks before its first line and Sonepar, which starts
        // from 1, for the first time at 1000.
        if (avanzamento && (i % 1000) == 0 && !avanzamento(i, int(righe.size()))) {
            l.annullata = true;
            l.record.clear();
            return l;
        }
        QStringList campi = righe.at(i).split(separatore);
        // A line without at least one separator, such as a blank one at the end, is skipped. From
        // two fields up it must be complete or the file is refused.
        if (campi.size() < 2)
            continue;
        if (campi.size() <= ultimoCampo(formato))
            return rifiuta(i + 1,
                           QStringLiteral("la riga ha %1 campi, ne servono almeno %2")
                               .arg(campi.size())
                               .arg(ultimoCampo(formato) + 1));
        // Trimmed before use: padding would otherwise make an empty column look filled and take up
        // places in the cuts below, such as the last 6 characters of the document number.
        for (QString &c : campi)
            c = c.trimmed();
        RecordConsegna r;
        r.riga = i + 1;
        r.testo = righe.at(i);
        QString descrizione, data, quantita, listino, importo;
        if (formato == FormatoConsegna::Edif) {
            r.codice = codiceEdif(campi.at(0), campi.at(10));
            data = campi.at(3);
            r.numeroDocumento = campi.at(4).right(6);
            descrizione = campi.at(5);
            r.unita = campi.at(6).left(2);
            quantita = campi.at(7);
            listino = campi.at(8);
            importo = campi.at(9);
        } else {
            // This format sets no list price: listino stays empty and is read as 0.
            r.numeroDocumento = campi.at(0).right(6);
            data = campi.at(1);
            r.codice = codiceSonepar(campi.at(8));
            descrizione = campi.at(9);
            quantita = campi.at(11);
            importo = campi.at(12);
            r.unita = campi.at(13).left(2);
        }
        // Done before the length check and before the import compares codes, so "ab 1" and "AB 1"
        // are one item. The trim also removes the leading space codiceEdif leaves when the prefix
        // is empty.
        r.codice = r.codice.trimmed().toUpper();
        // Too long a code is refused rather than cut, as a cut code could match another item.
        if (lunghezzaCodice > 0 && r.codice.size() > lunghezzaCodice)
            return rifiuta(r.riga,
                           QStringLiteral("il codice articolo '%1' ha %2 caratteri, i codici articolo dell'azienda "
                                          "ne hanno al massimo %3")
                               .arg(r.codice)
                               .arg(r.codice.size())
                               .arg(lunghezzaCodice));
        // A missing date is accepted and stays invalid; only text that is no date refuses the
        // line.
        r.data = TestoInData(data);
        if (!data.isEmpty() && !r.data.isValid())
            return rifiuta(r.riga, QStringLiteral("la data '%1' non è una data valida").arg(data));
        if (!numero(quantita, MassimaQuantitaConsegna, r.quantita))
            return rifiuta(r.riga, nomeNumero("la quantità", quantita));
        if (!numero(listino, MassimoImportoConsegna, r.prezzoListino))
            return rifiuta(r.riga, nomeNumero("il prezzo di listino", listino));
        if (!numero(importo, MassimoImportoConsegna, r.importo))
            return rifiuta(r.riga, nomeNumero("l'importo", importo));
        // With n at 30, a text of 70 characters fills both descriptions and loses its last 10.
        r.descrizione = descrizione.left(n).trimmed();
        r.descrizione2 = descrizione.mid(n, n).trimmed();
        // An amount of 10 for a quantity of 3 gives 3.33 at two decimals.
        r.prezzoUnitario = r.quantita == 0 ? 0 : ArrotondaDecimali(r.importo / r.quantita, decimaliPrezzo);
        // Two numbers that fit can still give a price that doesn't: 1000000000 divided by 0.000001
        // is beyond the limit. The product is checked too, because the rounded price times the
        // quantity may exceed the original amount.
        if (std::abs(r.prezzoUnitario) > MassimoImportoConsegna
            || std::abs(r.prezzoUnitario * r.quantita) > MassimoImportoConsegna)
            return rifiuta(r.riga, QStringLiteral("il prezzo unitario non è un importo ammesso"));
        l.record << r;
    }
    return l;
}

// One fixed name per format, so each import replaces the log of the previous one of that format.
QString FileLogConsegna(FormatoConsegna formato)
{
    return Ambiente::cartellaTempSessione()
           + (formato == FormatoConsegna::Edif ? QStringLiteral("/Import articoli edif.log")
                                               : QStringLiteral("/Import articoli sonepar.log"));
}

EsitoImportConsegna ImportaFileConsegna(DatabaseAzienda &db, const QString &file, const OpzioniImportConsegna &o)
{
    EsitoImportConsegna e;
    QString cartella = Ambiente::cartellaTempSessione();
    NormalizzaPercorso(cartella);
    e.fileLog = FileLogConsegna(o.formato);
    QStringList log;
    // The way out for each failure: shows the message, makes it the log's only line and empties
    // the lists, so that no record or created code of an undone import reaches the caller. A log
    // that can't be written only leaves a warning.
    const auto fallito = [&](const QString &testo) {
        avvisi().beep();
        mostraAvviso(testo, o.titolo);
        if (!scriviLog(e.fileLog, {QStringLiteral("- ") + testo}))
            qWarning("Log dell'import non scritto: %s", qPrintable(e.fileLog));
        e.record.clear();
        e.creati.clear();
        return e;
    };

    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return fallito(QStringLiteral("File non trovato."));
    // Reading is the first half of the progress, writing the items the second.
    const auto lettura = LeggiFileConsegna(o.formato,
                                           f.readAll(),
                                           o.lunghezzaDescrizione,
                                           o.decimaliPrezzo,
                                           o.lunghezzaCodice,
                                           [&](int fatte, int tutte) {
                                               // Reading 1000 lines of 4000 is reported as 1000 of
                                               // 8000. Without a callback the read goes on.
                                               return !o.avanzamento || o.avanzamento(fatte, 2 * tutte);
                                           });
    f.close();
    if (lettura.annullata) {
        e.annullato = true;
        return e;
    }
    if (lettura.rigaErrore > 0)
        return fallito(lettura.errore);

    // A read that fails answers a default: any failed statement stops the import.
    const quint64 fallitePrima = IstruzioniFallite();
    const QString ragioneSociale = GetRagioneSocialeCliFor(db, o.fornitore, QStringLiteral("F"));
    const QString descrizioneListino = o.listino.isEmpty() ? QString() : GetDescrizioneListino(db, o.listino).trimmed();
    if (IstruzioniFallite() != fallitePrima)
        return fallito(QStringLiteral("Errore nella lettura del fornitore e del listino: %1. Il file non è stato "
                                      "importato.")
                           .arg(db.ultimoErrore().descrizione));
    // Opened only once the file is known to be good. Returning before the commit undoes what was
    // written.
    TransazioneAzienda tr(db);
    // Counts records, not lines: skipped lines and the header make this total smaller than the one
    // reported while reading.
    const int tutti = int(lettura.record.size());
    // Codes already dealt with, so an item repeated in the file is looked up and created once,
    // with the description, unit and cost of its first line.
    QSet<QString> esistenti;
    e.record.reserve(tutti);
    for (int i = 0; i < tutti; ++i) {
        RecordConsegna r = lettura.record.at(i);
        // A cancel rolls the items and prices already written back with the transaction.
        if (o.avanzamento && (i % 500) == 0 && !o.avanzamento(tutti + i, 2 * tutti)) {
            e.record.clear();
            e.creati.clear();
            e.annullato = true;
            return e;
        }
        // Must come before the item is created, which copies the unit from the record.
        if (r.unita.isEmpty())
            r.unita = o.unita.left(2);
        const auto guasto = [&] {
            return fallito(QStringLiteral("Errore alla riga %1 del file: %2. Il file non è stato importato.")
                               .arg(r.riga)
                               .arg(db.ultimoErrore().descrizione));
        };
        if (esistenti.contains(r.codice)) {
            // Known or created by an earlier line.
        } else if (r.codice == QLatin1String("-M")) {
            // The free row's item is the window's own, made with its defaults.
            if (!CreaArticoloSpecialeSeMancante(db, r.codice))
                return guasto();
        } else if (!EsisteArticolo(db, r.codice)) {
            DatiArticoloRapido a;
            a.codice = r.codice;
            a.descrizione = r.descrizione;
            a.descrizione2 = r.descrizione2;
            a.unitaMisura = r.unita;
            a.codiceIva = o.codiceIva;
            a.contropartitaCosto = o.contropartitaCosto;
            a.contropartitaRicavo = o.contropartitaRicavo;
            a.suInventario = o.suInventario ? QStringLiteral("1") : QStringLiteral("0");
            a.suSchedeArticoli = o.suSchede ? QStringLiteral("1") : QStringLiteral("0");
            a.costoStandard = r.prezzoUnitario;
            a.importoUltimoAcquisto1 = r.prezzoUnitario;
            a.fornitore1 = o.fornitore;
            a.ragioneSocialeFornitore1 = ragioneSociale.left(30);
            // Without a valid registration date the item gets an empty value, not an invalid date.
            a.dataUltimoAcquisto1 = o.dataRegistrazione.isValid() ? QVariant(o.dataRegistrazione) : QVariant();
            if (!ScriviDatiArticolo(db, a, o.hWnd))
                return guasto();
            e.creati << r.codice;
            log << QStringLiteral("- Creato il nuovo articolo con il codice '") + r.codice
                       + QStringLiteral("' con i dati minimi, verificare e completare i dati anagrafici.");
        }
        esistenti.insert(r.codice);
        // Existing items get the price too, and a repeated code is written again at each line, so
        // its last price stands. The "-M" code is left out, being shared by all records without a
        // code of their own.
        if (o.formato == FormatoConsegna::Edif && !o.listino.isEmpty() && r.codice != QLatin1String("-M")
            && !ScriviPrezzoListino(db, r.codice, o.listino, descrizioneListino, r.prezzoListino, 0, 0))
            return guasto();
        // Catches failures the calls above don't report: EsisteArticolo answers only yes or no.
        // Checked at every record, so the message can name the line.
        if (IstruzioniFallite() != fallitePrima)
            return guasto();
        e.record << r;
    }
    if (!tr.commit())
        return fallito(QStringLiteral("Errore nella scrittura degli articoli: %1. Il file non è stato importato.")
                           .arg(db.ultimoErrore().descrizione));
    // Written after the commit, so it names only items that really exist. By now the data is
    // stored: a log that fails doesn't turn the import into a failure.
    if (!scriviLog(e.fileLog, log))
        qWarning("Log dell'import non scritto: %s", qPrintable(e.fileLog));
    e.riuscito = true;
    return e;
}

PredefinitiConsegna LeggiPredefinitiConsegna(DatabaseAzienda &db)
{
    PredefinitiConsegna p;
    const auto r = RicercaChiave::primoRecord(db,
                                              QStringLiteral("Tabella Azienda"),
                                              {QStringLiteral("Unità di Misura prop"),
                                               QStringLiteral("Scaglione provvigioni prop"),
                                               QStringLiteral("Codice Iva Standard"),
                                               QStringLiteral("Contropartita costo"),
                                               QStringLiteral("Contropartita ricavo")});
    // Without a company record all the defaults stay empty.
    if (!r)
        return p;
    // The indexes follow the order of the column names asked for above.
    p.unita = r->T(0).trimmed();
    p.scaglione = r->T(1).trimmed().left(1);
    p.codiceIva = r->T(2).trimmed().left(3);
    p.contropartitaCosto = r->T(3).trimmed();
    p.contropartitaRicavo = r->T(4).trimmed();
    return p;
}
