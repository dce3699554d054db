/*
 * Prints one page per selected customer or supplier from a parametric layout and, for privacy
 * requests, records who has been asked. stampa checks that the layout exists, lets the user choose
 * a destination and checks the page size, then runs the query built by istruzione and draws the
 * company's and the party's fields on each page. Parties are marked after EndDoc has succeeded, so
 * a cancelled print leaves their flags alone. TrasferisciStampeStandard copies missing layouts
 * from a template database; stampa does not call it and merely refuses a layout that is not there.
 */
#include "masterdata/LettereClienti.h"

#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Intervallo.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "printing/StampaTesto.h"
#include "printing/clsVelograf.h"
#include "printing/modStampeParametriche.h"

#include <QDate>

#include <memory>

namespace LettereClienti {

namespace {

// The name is converted from UTF-8 because some columns, such as "Località", contain accented
// letters.
QString testoDi(const Query &q, const char *colonna)
{
    return q.valore(QString::fromUtf8(colonna)).toString().trimmed();
}

// Only "F" selects the suppliers; any other type, empty included, means customers. The result is
// one of two literals, so it can go into the SQL text, where a table name cannot be bound.
QString tabella(const QString &tipo)
{
    return tipo == QLatin1String("F") ? QStringLiteral("Anagrafica Fornitori") : QStringLiteral("Anagrafica Clienti");
}

} // namespace

// The two cases exclude each other: PRIVACY is looked for only when the company already has some
// layout. When neither applies nothing is copied and the result is true.
bool TrasferisciStampeStandard(DatabaseAzienda &db, DatabaseAzienda &modello)
{
    bool ok = true;
    if (IsElencoStampeParametricheVuoto(db)) {
        MessaggioBarraStato(QStringLiteral("Trasferimento delle stampe standard in corso... "));
        ok = CopiaTutteStampeParametriche(modello, db);
    } else if (!EsisteStampaParametrica(db, QStringLiteral("PRIVACY"))) {
        MessaggioBarraStato(QStringLiteral("Trasferimento della stampa standard PRIVACY in corso... "));
        ok = CopiaStampaParametrica(modello, db, QStringLiteral("PRIVACY"));
    }
    // Reached after a failed copy too, so the caller learns of the failure from the result and not
    // from the status bar.
    MessaggioBarraStato(QStringLiteral("Pronto"));
    return ok;
}

// Conditions and values grow in step, because the placeholders are matched by position. With only
// zone "01" set for a customer circular, and nothing added by the two ranges, the filter reads
// WHERE (("Codice Zona" = ?)) with "01" as its value.
IstruzioneReport istruzione(Lettera lettera, const StampaClienti::Selezione &s, bool ristampa)
{
    QStringList condizioni;
    QVariantList valori;
    CondizioneIntervallo(QStringLiteral("\"Codice Cliente\""),
                         s.daCodice.trimmed(),
                         s.aCodice.trimmed(),
                         condizioni,
                         valori);
    // A blank zone or subzone sets no limit.
    for (const auto &[colonna, valore] : {std::pair{QStringLiteral("Codice Zona"), s.zona.trimmed()},
                                          std::pair{QStringLiteral("Codice Sottozona"), s.sottozona.trimmed()}})
        if (!valore.isEmpty()) {
            condizioni << QStringLiteral("(\"%1\" = ?)").arg(colonna);
            valori << valore;
        }
    CondizioneIntervallo(QStringLiteral("\"Cod agente\""), s.daAgente.trimmed(), s.aAgente.trimmed(), condizioni, valori);
    // COALESCE counts a Null flag as not yet asked; a plain comparison with 0 would drop those
    // parties. A reprint skips this condition and so includes the ones already marked.
    if (lettera == Lettera::Privacy && !ristampa)
        condizioni << QStringLiteral("(COALESCE(\"Richiesta trattamento dati\", 0) = 0)");
    QString sql = QStringLiteral("SELECT * FROM \"%1\"").arg(tabella(s.tipo));
    // Without conditions there is no WHERE at all, so an empty selection takes the whole table.
    if (!condizioni.isEmpty())
        sql += QStringLiteral(" WHERE (") + condizioni.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    sql += QStringLiteral(" ORDER BY \"Codice Cliente\"");
    return {sql, valori};
}

// The checks that can refuse the print come first, before the wait cursor is set and any page is
// drawn. For a privacy request, false can also mean that the document was delivered but the
// marking failed.
bool stampa(DatabaseAzienda &db,
            Lettera lettera,
            const QString &nomeStampa,
            const StampaClienti::Selezione &s,
            bool ristampa,
            const QString &titolo,
            QObject *finestra,
            clsVelograf *oggetto)
{
    QString nome = nomeStampa.trimmed();
    if (nome.isEmpty())
        nome = lettera == Lettera::Privacy ? QStringLiteral("PRIVACY") : QStringLiteral("CIRCOLARE");
    if (!EsisteStampaParametrica(db, nome)) {
        avvisi().beep();
        mostraErrore(QStringLiteral("La stampa parametrica '") + nome + QStringLiteral("' è inesistente."), titolo);
        return false;
    }
    // Owns the print object created here and frees it on every return; an object passed in stays
    // the caller's.
    std::unique_ptr<clsVelograf> propria;
    if (!oggetto) {
        propria = std::make_unique<clsVelograf>();
        oggetto = propria.get();
    }
    clsVelograf &v = *oggetto;
    if (v.SelectPrintDestination() == 0)
        return false;
    // A size missing from the layout counts as 0. Both sides are reduced by 0.4 before the check,
    // so a height of 29.7 is checked as 29.3.
    const double altezza = GetValoreStampaParametrica(db, nome, QStringLiteral("AltezzaPagina"), 0).toDouble();
    const double larghezza = GetValoreStampaParametrica(db, nome, QStringLiteral("LarghezzaPagina"), 0).toDouble();
    if (!VerificaAreaStampa(v, altezza - 0.4, larghezza - 0.4))
        return false;
    // From here on every way out must switch the wait cursor off again: the failed query does so
    // itself, the other paths after the page loop.
    avvisi().cursoreAttesa(true);
    v.setScaleMode(6);

    // The company's fields, the same on every page.
    QList<std::pair<QString, QString>> azienda;
    {
        // Read once, before the pages. If the read fails or the table has no row, the list stays
        // empty and the letters are printed without company fields.
        Query a(db);
        if (a.esegui(QStringLiteral("SELECT * FROM \"Tabella Azienda\""), {}) && a.next()) {
            const QString cap = testoDi(a, "Cap");
            // The town line has fixed separators: "20100", "Milano" and "MI" give "20100 - Milano
            // (MI)".
            azienda = {{QStringLiteral("RagioneSocialeAzienda"), testoDi(a, "Ragione Sociale")},
                       {QStringLiteral("RappresentanteAzienda"), testoDi(a, "Rappresentante Azienda")},
                       {QStringLiteral("IndirizzoAzienda"), testoDi(a, "Indirizzo")},
                       {QStringLiteral("LocalitàAzienda"),
                        cap + QStringLiteral(" - ") + testoDi(a, "Citta") + QStringLiteral(" (")
                            + testoDi(a, "Provincia") + QLatin1Char(')')},
                       {QStringLiteral("PartitaIvaAzienda"), testoDi(a, "Partita Iva")},
                       {QStringLiteral("CodiceFiscaleAzienda"), testoDi(a, "Codice Fiscale")},
                       {QStringLiteral("TelefonoAzienda"), testoDi(a, "Telefono")},
                       {QStringLiteral("FaxAzienda"), testoDi(a, "Fax")},
                       {QStringLiteral("NoteAzienda"), testoDi(a, "NOTE")}};
        }
    }
    const IstruzioneReport r = istruzione(lettera, s, ristampa);
    Query q(db);
    // The cursor is restored and the document dropped before the error is shown.
    if (!q.esegui(r.sql, r.valori)) {
        avvisi().cursoreAttesa(false);
        v.KillDoc();
        erroreNonGestito(db.ultimoErrore(), titolo);
        return false;
    }
    QStringList stampati;
    const QString oggi = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    while (q.next()) {
        // The list of printed codes also tells whether a page has been drawn: it is empty for the
        // first party, so a new page is started only between letters.
        if (!stampati.isEmpty())
            v.NewPage();
        StampaGraficaParametrica(v, db, nome);
        for (const auto &[campo, valore] : azienda)
            StampaCampoParametrico(v, db, nome, campo, valore);
        const QString cap = testoDi(q, "Cap");
        const QString provincia = testoDi(q, "Provincia");
        // Unlike the company's line, empty parts change the separators: "20100", "Milano", "MI"
        // give "20100 - Milano(MI)", while a town alone gets three blanks before it and one after.
        const QString localita = cap + (cap.isEmpty() ? QStringLiteral("   ") : QStringLiteral(" - "))
                                 + testoDi(q, "Località")
                                 + (provincia.isEmpty() ? QStringLiteral(" ")
                                                        : QStringLiteral("(") + provincia + QLatin1Char(')'));
        // Layout field names on the left, table columns on the right. Customers and suppliers are
        // read through the same column names, so both tables must have them.
        const std::pair<const char *, QVariant> campi[] = {
            {"CodiceCliente", testoDi(q, "Codice Cliente")},
            {"RagioneSociale", testoDi(q, "Ragione Sociale")},
            {"RagioneSociale2", testoDi(q, "Ragione Sociale 2")},
            {"IndirizzoCliente", testoDi(q, "Indirizzo")},
            {"LocalitàCliente", localita},
            {"TelefonoCliente", testoDi(q, "Telefono")},
            {"Telefono2Cliente", testoDi(q, "Telefono2")},
            {"FaxCliente", testoDi(q, "Fax")},
            {"Fax2Cliente", testoDi(q, "Fax2")},
            {"Libero1CliFor", testoDi(q, "Libero1")},
            {"Libero2CliFor", testoDi(q, "Libero2")},
            {"Libero3CliFor", testoDi(q, "Libero3")},
            {"CodiceFiscaleCliente", testoDi(q, "Codice Fiscale")},
            {"PartitaIvaCliente", testoDi(q, "Partita Iva")},
            {"WebCliente", testoDi(q, "Sito Web")},
            {"EmailCliente", testoDi(q, "E-mail")},
            {"CognomeCliente", testoDi(q, "Cognome")},
            {"NomeCliente", testoDi(q, "Nome")},
            {"LocalitàNascitaCliente", testoDi(q, "Località nascita")},
            {"ProvinciaNascitaCliente", testoDi(q, "Provincia nascita")},
            {"DataNascitaCliente", DialettoSql::dataDaDb(q.valore(QStringLiteral("Data nascita")))},
            {"SessoCliente", testoDi(q, "Sesso")},
            {"DataStampa", oggi},
        };
        for (const auto &[campo, valore] : campi)
            StampaCampoParametrico(v, db, nome, QString::fromUtf8(campo), valore);
        stampati << testoDi(q, "Codice Cliente");
    }
    avvisi().cursoreAttesa(false);
    if (stampati.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Nessun dato da stampare."), titolo);
        v.KillDoc();
        return false;
    }
    // An undelivered document ends here, before the marking, so its parties are still selected by
    // the next privacy run.
    if (!v.EndDoc(finestra))
        return false;
    if (lettera != Lettera::Privacy)
        return true;
    // Exactly the parties printed, by their codes: one added meanwhile by another workstation
    // is not marked.
    TransazioneAzienda tr(db);
    if (!tr.valida())
        return false;
    // Prepared once and run for each code. A code that no longer matches a row, say a party
    // deleted meanwhile, updates nothing and does not stop the others.
    Query segna(db);
    if (!segna.prepara(
            QStringLiteral("UPDATE \"%1\" SET \"Richiesta trattamento dati\" = 1 WHERE \"Codice Cliente\" = ?")
                .arg(tabella(s.tipo))))
        return false;
    for (const QString &codice : stampati) {
        segna.aggiungi(codice);
        if (!segna.esegui()) {
            erroreNonGestito(db.ultimoErrore(), titolo);
            return false;
        }
    }
    if (!tr.commit()) {
        erroreNonGestito(db.ultimoErrore(), titolo);
        return false;
    }
    return true;
}

} // namespace LettereClienti
