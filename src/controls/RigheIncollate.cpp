/*
 * Turns clipboard text into rows of cells, checks their figures, creates the missing items and
 * builds the rows for the destination grid. CelleIncollate comes first; its rows then feed both
 * CreaArticoliIncollati, which runs RifiutoRigheIncollate itself before writing, and
 * RigheIncollate, which converts figures without checking their range. Checking, creating and
 * building all stop at the first row whose code is empty, so they agree on which rows count.
 * Columns are fixed: 0 code, 1 description, 2 quantity, 3 price.
 */
#include "controls/RigheIncollate.h"

#include "core/CampoRecordFisso.h"
#include "core/Formattazione.h"
#include "core/Valuta.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/ScrittureRapide.h"

namespace {

bool fineCella(QChar c)
{
    return c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// A quoted cell may hold tabs and line ends: in an item's description they would reach the
// cash-register file and the fixed-width exports, so every control character is a blank.
QString cella(const QStringList &riga, int n)
{
    // A row shorter than four cells reads as empty text in the missing columns, so callers need no
    // size check.
    return n < riga.size() ? TestoCampoFisso(riga.at(n)) : QString();
}

} // namespace

QList<QStringList> CelleIncollate(const QString &testo)
{
    QList<QStringList> righe;
    QStringList riga;
    QString corrente;
    bool inCorso = false; // the row holds something
    const qsizetype n = testo.size();
    // Characters past the limit are dropped while the scan goes on, so the cell's end is still
    // found in its place.
    const auto aggiungi = [&](QChar c) {
        if (corrente.size() < MassimaCellaIncollata)
            corrente += c;
    };
    // Cells past the last column are discarded, but the buffer is cleared all the same, or their
    // text would run into the next cell.
    const auto chiudiCella = [&] {
        if (riga.size() < ColonneIncollate)
            riga << corrente;
        corrente.clear();
    };
    qsizetype i = 0;
    while (i < n && righe.size() < MassimeRigheIncollate) {
        // A quoted cell: only when its closing quote ends the cell.
        if (testo.at(i) == QLatin1Char('"') && corrente.isEmpty()) {
            // The quoted cell is read ahead with `j` into its own buffer. Until it proves closed,
            // `i` and `corrente` stay untouched, so a failed attempt is read again as plain
            // characters.
            QString dentro;
            qsizetype j = i + 1;
            bool chiusa = false;
            while (j < n) {
                if (testo.at(j) == QLatin1Char('"')) {
                    if (j + 1 < n && testo.at(j + 1) == QLatin1Char('"')) {
                        if (dentro.size() < MassimaCellaIncollata)
                            dentro += QLatin1Char('"');
                        j += 2;
                        continue;
                    }
                    // A quote followed by other text does not close the cell: "5" tubo, typed with
                    // its quotes, keeps them as characters.
                    chiusa = j + 1 == n || fineCella(testo.at(j + 1));
                    break;
                }
                if (dentro.size() < MassimaCellaIncollata)
                    dentro += testo.at(j);
                ++j;
            }
            if (chiusa) {
                corrente = dentro;
                inCorso = true;
                // `i` now stands on the tab or line end, or past the text; the next turn or the
                // final step closes the cell.
                i = j + 1;
                continue;
            }
        }
        const QChar c = testo.at(i);
        if (c == QLatin1Char('\t')) {
            chiudiCella();
            inCorso = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF must count as one line end: a second one would add an empty row, and the row
            // readers stop at a row without a code.
            if (c == QLatin1Char('\r') && i + 1 < n && testo.at(i + 1) == QLatin1Char('\n'))
                ++i;
            chiudiCella();
            righe << riga;
            riga.clear();
            inCorso = false;
        } else {
            aggiungi(c);
            inCorso = true;
        }
        ++i;
    }
    // Takes in a last row that has no line end. After a final line end `inCorso` is false, so "a"
    // and "a" plus LF both give one row.
    if (inCorso && righe.size() < MassimeRigheIncollate) {
        chiudiCella();
        righe << riga;
    }
    return righe;
}

QString RifiutoRigheIncollate(const QList<QStringList> &righe)
{
    for (qsizetype i = 0; i < righe.size(); ++i) {
        const QStringList &r = righe.at(i);
        // Rows from here on are never transferred, so a bad figure below the first empty code is
        // no reason to refuse.
        if (CodiceIncollato(r).isEmpty())
            break;
        // As they are read for the row: a figure beyond an amount's range is no quantity or price.
        for (const auto &[colonna, nome] : {std::pair{2, "la quantità"}, std::pair{3, "il prezzo"}}) {
            const QString t = cella(r, colonna).trimmed();
            if (!Valuta::daDoubleControllato(NumNullToZero(t)))
                return QStringLiteral("Riga %1: %2 '%3' non è un numero ammesso. Nessun articolo è stato creato e "
                                      "nessuna riga è stata trasferita.")
                    .arg(i + 1)
                    .arg(QString::fromUtf8(nome), t.left(40));
        }
    }
    return {};
}

PredefinitiArticoliNuovi LeggiPredefinitiArticoliNuovi(DatabaseAzienda &db)
{
    PredefinitiArticoliNuovi p;
    // The order of the field names fixes the indexes read below. Without a record the proposals
    // stay empty.
    const auto r = RicercaChiave::primoRecord(db,
                                              QStringLiteral("Tabella Azienda"),
                                              {QStringLiteral("Unità di Misura prop"),
                                               QStringLiteral("Codice Iva Standard"),
                                               QStringLiteral("Scaglione provvigioni prop"),
                                               QStringLiteral("Contropartita costo"),
                                               QStringLiteral("Contropartita ricavo")});
    if (!r)
        return p;
    p.unitaMisura = r->T(0);
    p.codiceIva = r->T(1);
    p.scaglione = r->T(2);
    p.contropartitaCosto = r->T(3);
    p.contropartitaRicavo = r->T(4);
    return p;
}

QString CodiceIncollato(const QStringList &riga)
{
    // Upper-casing here lets the later exact comparisons work: "ab1" and "AB1" are one item, and
    // "-d" is "-D".
    return cella(riga, 0).trimmed().toUpper();
}

bool CreaArticoliIncollati(DatabaseAzienda &db,
                           const QList<QStringList> &righe,
                           const OpzioniIncolla &o,
                           QStringList *creati)
{
    // A length of zero or less falls back to 30; left(0) would lose the description.
    const int l = o.lunghezzaDescrizione > 0 ? o.lunghezzaDescrizione : 30;
    // Done before the transaction opens, so one bad figure far down the list stops the paste with
    // nothing written. The reason is left on the database object, where the caller finds it after
    // a false.
    if (const QString rifiuto = RifiutoRigheIncollate(righe); !rifiuto.isEmpty()) {
        db.impostaErrore(ErroreDb{ErroreDb::ValoreNonValido, rifiuto});
        return false;
    }
    QStringList fatti;
    TransazioneAzienda tr(db);
    if (!tr.valida())
        return false;
    for (const QStringList &r : righe) {
        const QString codice = CodiceIncollato(r);
        if (codice.isEmpty())
            break;
        // A code repeated in the paste is created once, with the description and cost of its first
        // row.
        if (codice == QLatin1String("-D") || codice == QLatin1String("-M") || fatti.contains(codice))
            continue;
        if (EsisteArticolo(db, codice))
            continue;
        // A false from the lookup can also mean that it failed, so the error is read before the
        // item is taken as missing.
        if (db.ultimoErrore().presente())
            return false;
        DatiArticoloRapido a;
        a.codice = codice;
        // With a length of 30, a description of 45 characters is split into 30 and 15; whatever
        // lies past twice the length is dropped. RigheIncollate splits in the same way.
        a.descrizione = cella(r, 1).left(l).trimmed();
        a.descrizione2 = cella(r, 1).mid(l, l).trimmed();
        a.unitaMisura = o.unitaMisura;
        a.codiceIva = o.codiceIva;
        a.contropartitaCosto = o.contropartitaCosto;
        a.contropartitaRicavo = o.contropartitaRicavo;
        a.suInventario = QStringLiteral("1");
        a.suSchedeArticoli = QStringLiteral("1");
        a.costoStandard = o.aggiornaCostoStandard ? NumNullToZero(cella(r, 3)) : 0;
        if (!ScriviDatiArticolo(db, a, o.hWnd))
            return false;
        fatti << codice;
    }
    if (!tr.commit())
        return false;
    // Filled after the commit, so on failure the caller's list is left as it was.
    if (creati)
        *creati = fatti;
    return true;
}

QList<RigaTrasferimento> RigheIncollate(const QList<QStringList> &righe, const OpzioniIncolla &o)
{
    const int l = o.lunghezzaDescrizione > 0 ? o.lunghezzaDescrizione : 30;
    static const QStringList ricavo{QStringLiteral("FATTURA"),
                                    QStringLiteral("FATTURA DIFFERITA"),
                                    QStringLiteral("NOTA CREDITO"),
                                    QStringLiteral("FATTURA ACCOMPAGNATORIA"),
                                    QStringLiteral("DDT"),
                                    QStringLiteral("IMPEGNO"),
                                    QStringLiteral("PREVENTIVO")};
    static const QStringList conData{QStringLiteral("ORDINE"), QStringLiteral("IMPEGNO"), QStringLiteral("PREVENTIVO")};
    const QString tipo = o.tipoDocumento.trimmed().toUpper();
    QList<RigaTrasferimento> fuori;
    for (const QStringList &r : righe) {
        RigaTrasferimento t;
        t.codice = CodiceIncollato(r);
        if (t.codice.isEmpty())
            break;
        t.descrizione = cella(r, 1).left(l).trimmed();
        if (o.destinazione != TipoCorpo::DistintaBase)
            t.descrizione2 = cella(r, 1).mid(l, l).trimmed();
        // A "-D" row keeps quantity 0 and no unit. "-M" is not descriptive by this test and takes
        // both.
        if (!t.descrittiva()) {
            t.unitaMisura = o.unitaMisura;
            t.quantita = NumNullToZero(cella(r, 2));
        }
        // The fulfilment date and the account are set inside this branch too, so without price
        // transfer they stay empty, and the multiplier stays 0.
        if (o.trasferisciPrezzi && o.destinazione != TipoCorpo::DistintaBase && !t.descrittiva()) {
            t.prezzo = NumNullToZero(cella(r, 3));
            t.codiceIva = o.codiceIva;
            t.moltiplicatore = 1;
            if (o.destinazione == TipoCorpo::Documento) {
                if (conData.contains(tipo))
                    t.dataEvasione = o.oggi;
                // Sales types take the revenue account and "ORDINE" the cost account; a type in
                // neither case leaves the account empty.
                if (ricavo.contains(tipo))
                    t.contropartita = o.contropartitaRicavo;
                else if (tipo == QLatin1String("ORDINE"))
                    t.contropartita = o.contropartitaCosto;
            }
        }
        fuori << t;
    }
    return fuori;
}
