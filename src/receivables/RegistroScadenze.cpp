/*
 * Reads and writes the instalments kept in the "Scadenziario" table: the filtered list, single
 * rows, saving, paying, deleting and merging. A full row comes in through daQuery() and goes out
 * through campi(); the marks taken at reading stay in the record and are handed back to
 * ScritturaMarcata when salva() updates it. Paying, deleting and merging work on several rows
 * inside one transaction, read each row with the dialect's locking clause and judge it on that
 * reading, because checks made earlier for the user may be out of date. Amounts, flags and dates
 * are normalised on the way in and out, so both directions must be changed together.
 */
#include "receivables/RegistroScadenze.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/RecordCondivisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ricerche/ScritturaMarcata.h"
#include "rules/ProgressiviScadenze.h"

namespace {

const QString TabellaScadenze = QStringLiteral("Scadenziario");
const QString Chiave = QStringLiteral("Numero Progressivo");

// The columns of the full-row read. daQuery() asks for its values by these names, so a new field
// needs an entry in both places. "Nostra Banca" is missing here because campi() writes it but
// nothing reads it.
QStringList elencoColonne()
{
    return {QStringLiteral("Numero Progressivo"),
            QStringLiteral("tipo"),
            QStringLiteral("Codice Cliente"),
            QStringLiteral("Ragione Sociale"),
            QStringLiteral("Indirizzo"),
            QStringLiteral("Cap"),
            QStringLiteral("Località"),
            QStringLiteral("Provincia"),
            QStringLiteral("Codice recap"),
            QStringLiteral("Codice banca"),
            QStringLiteral("Descrizione Banca"),
            QStringLiteral("Codice Agenzia"),
            QStringLiteral("Descrizione Agenzia"),
            QStringLiteral("Conto corrente"),
            QStringLiteral("IBAN"),
            QStringLiteral("BBAN"),
            QStringLiteral("Tipo di Effetto"),
            QStringLiteral("Numero Documento"),
            QStringLiteral("Serie"),
            QStringLiteral("Data Documento"),
            QStringLiteral("Importo Documento"),
            QStringLiteral("Data Scadenza"),
            QStringLiteral("Importo Scadenza"),
            QStringLiteral("Importo Pagato"),
            QStringLiteral("Importo Bollo"),
            QStringLiteral("Data Pagamento"),
            QStringLiteral("Codice Valuta"),
            QStringLiteral("Cambio"),
            QStringLiteral("descrizione"),
            QStringLiteral("NOTE"),
            QStringLiteral("Distinta"),
            QStringLiteral("Tipo presentazione"),
            QStringLiteral("Codice Banca presentazione"),
            QStringLiteral("Codice Agenzia presentazione"),
            QStringLiteral("Data presentazione"),
            QStringLiteral("Emesso"),
            QStringLiteral("Sospeso"),
            QStringLiteral("Insoluto"),
            QStringLiteral("Contabilizzato"),
            QStringLiteral("Numero effetto insoluto"),
            QStringLiteral("Flag Unificata"),
            QStringLiteral("PA codice contratto 1"),
            QStringLiteral("NumeroDiProtocollo"),
            QStringLiteral("Progressivo Distinta")};
}

// Stops before any WHERE, so that the callers can add the key condition and, where they need it,
// the locking clause.
QString selezione(const DatabaseAzienda &db)
{
    QStringList c;
    for (const QString &n : elencoColonne())
        c << db.dialetto().id(n);
    return QStringLiteral("SELECT %1 FROM \"Scadenziario\"").arg(c.join(QStringLiteral(", ")));
}

// Declared ahead because daQuery() needs it, while its body needs campi(), which comes later.
QVariantMap marche(const Scadenza &s);

Scadenza daQuery(const Query &q)
{
    Scadenza s;
    s.numero = qint32(q.intero(QStringLiteral("Numero Progressivo")));
    s.tipo = q.testo(QStringLiteral("tipo"));
    s.codiceCliente = q.testo(QStringLiteral("Codice Cliente"));
    s.ragioneSociale = q.testo(QStringLiteral("Ragione Sociale"));
    s.indirizzo = q.testo(QStringLiteral("Indirizzo"));
    s.cap = q.testo(QStringLiteral("Cap"));
    s.localita = q.testo(QStringLiteral("Località"));
    s.provincia = q.testo(QStringLiteral("Provincia"));
    s.codiceRecapito = q.testo(QStringLiteral("Codice recap"));
    s.banca = q.testo(QStringLiteral("Codice banca"));
    s.descrizioneBanca = q.testo(QStringLiteral("Descrizione Banca"));
    s.agenzia = q.testo(QStringLiteral("Codice Agenzia"));
    s.descrizioneAgenzia = q.testo(QStringLiteral("Descrizione Agenzia"));
    s.contoCorrente = q.testo(QStringLiteral("Conto corrente"));
    s.iban = q.testo(QStringLiteral("IBAN"));
    s.bban = q.testo(QStringLiteral("BBAN"));
    s.tipoEffetto = q.testo(QStringLiteral("Tipo di Effetto"));
    s.numeroDocumento = q.intero(QStringLiteral("Numero Documento"));
    s.serie = q.testo(QStringLiteral("Serie"));
    s.dataDocumento = q.data(QStringLiteral("Data Documento")).date();
    s.importoDocumento = q.valuta(QStringLiteral("Importo Documento"));
    s.dataScadenza = q.data(QStringLiteral("Data Scadenza")).date();
    s.importoScadenza = q.valuta(QStringLiteral("Importo Scadenza"));
    s.importoPagato = q.valuta(QStringLiteral("Importo Pagato"));
    s.importoBollo = q.valuta(QStringLiteral("Importo Bollo"));
    s.dataPagamento = q.data(QStringLiteral("Data Pagamento")).date();
    s.valuta = q.testo(QStringLiteral("Codice Valuta"));
    // A missing exchange rate is read as 1. campi() in turn writes a rate of 0 as 1.0, so saving a
    // record does not store a zero rate.
    s.cambio = q.nullo(QStringLiteral("Cambio")) ? 1 : q.numero(QStringLiteral("Cambio"));
    s.descrizione = q.testo(QStringLiteral("descrizione"));
    s.note = q.testo(QStringLiteral("NOTE"));
    s.distinta = q.flag(QStringLiteral("Distinta"));
    // The null string keeps "no value" distinct from an empty text in the record; campi() writes
    // both as an empty text.
    s.tipoPresentazione = q.nullo(QStringLiteral("Tipo presentazione")) ? QString()
                                                                        : q.testo(QStringLiteral("Tipo presentazione"));
    s.bancaPresentazione = q.testo(QStringLiteral("Codice Banca presentazione"));
    s.agenziaPresentazione = q.testo(QStringLiteral("Codice Agenzia presentazione"));
    s.dataPresentazione = q.data(QStringLiteral("Data presentazione")).date();
    s.emesso = q.flag(QStringLiteral("Emesso"));
    s.sospeso = q.flag(QStringLiteral("Sospeso"));
    s.insoluto = q.flag(QStringLiteral("Insoluto"));
    s.contabilizzato = q.flag(QStringLiteral("Contabilizzato"));
    s.numeroInsoluto = qint32(q.intero(QStringLiteral("Numero effetto insoluto")));
    s.flagUnificata = int(q.intero(QStringLiteral("Flag Unificata")));
    s.contrattoPA = q.testo(QStringLiteral("PA codice contratto 1"));
    s.protocollo = q.intero(QStringLiteral("NumeroDiProtocollo"));
    s.progressivoDistinta = qint32(q.intero(QStringLiteral("Progressivo Distinta")));
    // Must stay last: the marks are computed from the fields of the record, so a field filled
    // after this line would enter them with its default value.
    s.marcheLette = marche(s);
    return s;
}

// An invalid date becomes a null QVariant, which is stored as NULL.
QVariant data(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// Every column the instalment window writes ("NumeroDiProtocollo" and the bank-list number
// belong to others).
QList<ScritturaChiave::Campo> campi(const Scadenza &s)
{
    using C = ScritturaChiave::Campo;
    const auto v = [](Valuta x) { return QVariant::fromValue(x); };
    // One list serves the update and insert of salva(), the marks of marche() and the insert of
    // unifica(), so a column added here takes part in all three. The key is left out and each
    // writer adds it itself.
    return {C{QStringLiteral("tipo"), s.tipo},
            C{QStringLiteral("Codice Cliente"), s.codiceCliente},
            C{QStringLiteral("Ragione Sociale"), s.ragioneSociale},
            C{QStringLiteral("Indirizzo"), s.indirizzo},
            C{QStringLiteral("Cap"), s.cap},
            C{QStringLiteral("Località"), s.localita},
            C{QStringLiteral("Provincia"), s.provincia},
            C{QStringLiteral("Codice recap"), s.codiceRecapito},
            C{QStringLiteral("Codice banca"), s.banca},
            C{QStringLiteral("Descrizione Banca"), s.descrizioneBanca},
            C{QStringLiteral("Codice Agenzia"), s.agenzia},
            C{QStringLiteral("Descrizione Agenzia"), s.descrizioneAgenzia},
            C{QStringLiteral("Conto corrente"), s.contoCorrente},
            C{QStringLiteral("IBAN"), s.iban},
            C{QStringLiteral("BBAN"), s.bban},
            C{QStringLiteral("Nostra Banca"), QStringLiteral("")},
            C{QStringLiteral("Tipo di Effetto"), s.tipoEffetto},
            C{QStringLiteral("Numero Documento"), s.numeroDocumento},
            C{QStringLiteral("Serie"), s.serie},
            C{QStringLiteral("Data Documento"), data(s.dataDocumento)},
            C{QStringLiteral("Importo Documento"), v(s.importoDocumento)},
            C{QStringLiteral("Data Scadenza"), data(s.dataScadenza)},
            C{QStringLiteral("Importo Scadenza"), v(s.importoScadenza)},
            C{QStringLiteral("Importo Pagato"), v(s.importoPagato)},
            C{QStringLiteral("Importo Bollo"), v(s.importoBollo)},
            C{QStringLiteral("Data Pagamento"), data(s.dataPagamento)},
            C{QStringLiteral("Codice Valuta"), s.valuta},
            C{QStringLiteral("Cambio"), s.cambio == 0 ? 1.0 : s.cambio},
            C{QStringLiteral("descrizione"), s.descrizione},
            C{QStringLiteral("NOTE"), s.note},
            C{QStringLiteral("Distinta"), s.distinta},
            C{QStringLiteral("Tipo presentazione"),
              s.tipoPresentazione.isNull() ? QStringLiteral("") : s.tipoPresentazione},
            C{QStringLiteral("Codice Banca presentazione"), s.bancaPresentazione},
            C{QStringLiteral("Codice Agenzia presentazione"), s.agenziaPresentazione},
            C{QStringLiteral("Data presentazione"), data(s.dataPresentazione)},
            C{QStringLiteral("Emesso"), s.emesso},
            C{QStringLiteral("Sospeso"), s.sospeso},
            C{QStringLiteral("Insoluto"), s.insoluto},
            C{QStringLiteral("Contabilizzato"), s.contabilizzato},
            C{QStringLiteral("Numero effetto insoluto"), s.numeroInsoluto},
            C{QStringLiteral("Flag Unificata"), s.flagUnificata},
            C{QStringLiteral("PA codice contratto 1"), s.contrattoPA}};
}

// The marks are taken from the values campi() would write, not from the raw columns. A rate read
// as NULL therefore counts as 1 both here and in a later save, and the two can be compared like
// with like.
QVariantMap marche(const Scadenza &s)
{
    QVariantMap riga;
    for (const auto &c : campi(s))
        riga.insert(c.colonna, c.valore);
    return ScritturaMarcata::marcheDi(TabellaScadenze, riga);
}

// Only a capital F at the start means a supplier; any other text, an empty one included, leads to
// the customers. letteraTipo() follows the same rule, so table and letter go together.
QString tabellaControparte(const QString &tipo)
{
    return tipo.startsWith(QLatin1Char('F')) ? QStringLiteral("Anagrafica Fornitori")
                                             : QStringLiteral("Anagrafica Clienti");
}

QString letteraTipo(const QString &tipo)
{
    return tipo.startsWith(QLatin1Char('F')) ? QStringLiteral("F") : QStringLiteral("C");
}

// As many markers as values: 3 gives "?, ?, ?", and 0 an empty text.
QString segnaposti(int n)
{
    QStringList s;
    for (int i = 0; i < n; ++i)
        s << QStringLiteral("?");
    return s.join(QStringLiteral(", "));
}

} // namespace

// Each entry starts with its two-letter code. IsEffettoBancario() compares the code alone, so a
// whole entry such as "RB Ric.Bancaria" would not match there.
QStringList TipiEffettoScadenza()
{
    return {QStringLiteral("RD Rimessa diretta"),
            QStringLiteral("CO Contanti"),
            QStringLiteral("RB Ric.Bancaria"),
            QStringLiteral("TR Tratta"),
            QStringLiteral("AB Avviso banc."),
            QStringLiteral("CE Cessioni"),
            QStringLiteral("BO Bonifico"),
            QStringLiteral("AC Assegno Cir."),
            QStringLiteral("CT Contrassegno"),
            QStringLiteral("RI R.I.D."),
            QStringLiteral("AS Assegno Banc."),
            QStringLiteral("CP Carta Pagam."),
            QStringLiteral("GR Giroconto"),
            QStringLiteral("TT Trattenute"),
            QStringLiteral("PA PagoPA")};
}

// Blanks around the code are ignored, but the case is not: "RB " matches and "rb" does not.
// verifica() uses this to refuse partial payments.
bool IsEffettoBancario(const QString &tipoEffetto)
{
    const QString t = tipoEffetto.trimmed();
    return t == QLatin1String("RB") || t == QLatin1String("TR") || t == QLatin1String("AB");
}

// Makes a grid row from a full record, so that a row just saved or merged can be shown without
// reading the list again. The exchange rate has no column in the grid but is carried along because
// voce() needs it.
RigaScadenziario RigaScadenziario::da(const Scadenza &s)
{
    RigaScadenziario r;
    r.numero = s.numero;
    r.tipoEffetto = s.tipoEffetto;
    r.tipo = s.tipo;
    r.codice = s.codiceCliente;
    r.ragioneSociale = s.ragioneSociale;
    r.scadenza = s.dataScadenza;
    r.valuta = s.valuta;
    r.importo = s.importoScadenza;
    r.pagato = s.importoPagato;
    r.numeroDocumento = s.numeroDocumento;
    r.serie = s.serie;
    r.dataDocumento = s.dataDocumento;
    r.distinta = s.distinta;
    r.emesso = s.emesso;
    r.sospeso = s.sospeso;
    r.insoluto = s.insoluto;
    r.flagUnificata = s.flagUnificata;
    r.note = s.note;
    r.cambio = s.cambio;
    return r;
}

// The values are matched to the members of Voce by position, so their order here must follow its
// declaration.
TotaliScadenziario::Voce RigaScadenziario::voce() const
{
    return {scadenza, cambio, tipoEffetto, tipo, distinta, importo, pagato, flagUnificata};
}

RegistroScadenze::RegistroScadenze(DatabaseAzienda &db)
    : m_db(db)
{}

QStringList RegistroScadenze::colonne()
{
    return elencoColonne();
}

// Each condition is added together with its value, because the markers are filled in that order.
// The result list is emptied first, so a failed read leaves it empty and not with the rows of an
// earlier call.
bool RegistroScadenze::elenco(const FiltriScadenze &f, QList<RigaScadenziario> &righe)
{
    righe.clear();
    QStringList dove;
    QVariantList valori;
    if (!f.tipo.isEmpty()) {
        dove << QStringLiteral("\"tipo\" = ?");
        valori << f.tipo;
    }
    if (!f.codice.trimmed().isEmpty()) {
        dove << QStringLiteral("\"Codice Cliente\" = ?");
        valori << f.codice.trimmed();
    }
    if (f.da.isValid()) {
        dove << QStringLiteral("\"Data Scadenza\" >= ?");
        // The range covers whole days, from 00:00:00 of the first to 23:59:59 of the last, so a
        // due date stored with a time on the last day is still found.
        valori << QDateTime(f.da, QTime(0, 0));
    }
    if (f.a.isValid()) {
        dove << QStringLiteral("\"Data Scadenza\" <= ?");
        valori << QDateTime(f.a, QTime(23, 59, 59));
    }
    // State 1 keeps the rows whose paid amount differs from the amount due, state 2 those where
    // they match, and any other value filters nothing. With 100 due and 40 paid a row falls under
    // 1. NULL counts as 0, so a row with neither amount falls under 2.
    if (f.stato == 1)
        dove << QStringLiteral("COALESCE(\"Importo Scadenza\", 0) <> COALESCE(\"Importo Pagato\", 0)");
    else if (f.stato == 2)
        dove << QStringLiteral("COALESCE(\"Importo Scadenza\", 0) = COALESCE(\"Importo Pagato\", 0)");
    const QString sql = QStringLiteral(
                            "SELECT \"Numero Progressivo\", \"Tipo di Effetto\", \"tipo\", \"Codice Cliente\", "
                            "\"Ragione Sociale\", \"Data Scadenza\", \"Codice Valuta\", \"Importo Scadenza\", "
                            "\"Importo Pagato\", \"Numero Documento\", \"Serie\", \"Data Documento\", \"Distinta\", "
                            "\"Emesso\", \"Sospeso\", \"Insoluto\", \"Flag Unificata\", \"NOTE\", \"Cambio\" FROM "
                            "\"Scadenziario\"")
                        + (dove.isEmpty() ? QString() : QStringLiteral(" WHERE ") + dove.join(QStringLiteral(" AND ")))
                        + QStringLiteral(" ORDER BY \"Numero Progressivo\"");
    Query q(m_db);
    if (!q.esegui(sql, valori)) {
        erroreNonGestito(m_db.ultimoErrore(), titolo);
        return false;
    }
    // Read by position: the list may hold a great many rows.
    QSqlQuery &r = q.qt();
    while (r.next()) {
        RigaScadenziario x;
        // The positions are those of the SELECT above; a column put in the middle shifts every
        // later number.
        x.numero = qint32(r.value(0).toLongLong());
        x.tipoEffetto = r.value(1).toString();
        x.tipo = r.value(2).toString();
        x.codice = r.value(3).toString();
        x.ragioneSociale = r.value(4).toString();
        x.scadenza = DialettoSql::dataDaDb(r.value(5)).date();
        x.valuta = r.value(6).toString();
        x.importo = Valuta::daDb(r.value(7));
        x.pagato = Valuta::daDb(r.value(8));
        x.numeroDocumento = r.value(9).toLongLong();
        x.serie = r.value(10).toString();
        x.dataDocumento = DialettoSql::dataDaDb(r.value(11)).date();
        x.distinta = r.value(12).toLongLong() != 0;
        x.emesso = r.value(13).toLongLong() != 0;
        x.sospeso = r.value(14).toLongLong() != 0;
        x.insoluto = r.value(15).toLongLong() != 0;
        x.flagUnificata = int(r.value(16).toLongLong());
        x.note = r.value(17).toString();
        // Same rule as daQuery(): no rate means 1.
        x.cambio = r.value(18).isNull() ? 1 : r.value(18).toDouble();
        righe << x;
    }
    return true;
}

// A failed read is not reported: the caller gets an empty table and the grid shows no currency
// symbols. The keys are trimmed because testo() looks them up with a trimmed code.
QHash<QString, DatiValuta> RegistroScadenze::valute()
{
    QHash<QString, DatiValuta> v;
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"Codice Valuta\", \"Simbolo valuta\", \"Numero decimali valuta\" FROM "
                                 "\"Valute\""),
                  {}))
        return v;
    while (q.next())
        v.insert(q.valore(0).toString().trimmed(), {q.valore(1).toString(), int(q.valore(2).toLongLong())});
    return v;
}

bool RegistroScadenze::filtriApertura()
{
    const auto r = RicercaChiave::primoRecord(m_db,
                                              QStringLiteral("Tabella Azienda"),
                                              {QStringLiteral("Filtri apertura scadenzario")});
    // A missing company record counts as no, like a zero.
    return r && r->V(0).toLongLong() != 0;
}

// A row that is not there and a failed query give the same empty result. leggiPerAggiornamento()
// is the one that tells them apart.
std::optional<Scadenza> RegistroScadenze::leggi(qint32 numero)
{
    Query q(m_db);
    if (!q.esegui(selezione(m_db) + QStringLiteral(" WHERE \"Numero Progressivo\" = ?"), {numero}) || !q.next())
        return std::nullopt;
    return daQuery(q);
}

// False means the query failed; true with an empty record means the row is gone. A lock taken by
// the dialect's clause lasts only as long as the transaction, so the caller must have one open and
// do its writing inside it.
bool RegistroScadenze::leggiPerAggiornamento(qint32 numero, std::optional<Scadenza> &s)
{
    s.reset();
    Query q(m_db);
    if (!q.esegui(selezione(m_db) + QStringLiteral(" WHERE \"Numero Progressivo\" = ?")
                      + m_db.dialetto().perAggiornamento(),
                  {numero}))
        return false;
    if (q.next())
        s = daQuery(q);
    return true;
}

// The record is marked with the window's token before it is read, so the values shown are those
// found once the mark was in place. A row deleted in the meantime ends without a commit and gives
// no record.
std::optional<Scadenza> RegistroScadenze::caricaPerVariazione(qint32 numero, qint32 token)
{
    TransazioneAzienda tr(m_db);
    if (!tr.valida() || !MarcaRecord(m_db, ChiaveRecord{TabellaScadenze, {Chiave}, {numero}}, token))
        return std::nullopt;
    auto s = leggi(numero);
    if (!s || !tr.commit())
        return std::nullopt;
    return s;
}

bool RegistroScadenze::esiste(qint32 numero)
{
    return RicercaChiave::esiste(m_db, TabellaScadenze, {numero});
}

// Takes the number in a transaction of its own, so it is committed before any row is written under
// it. 0 is not a number but the sign of failure, already reported to the user here.
qint32 RegistroScadenze::prendiNumero(qint32 token)
{
    TransazioneAzienda tr(m_db);
    const qint32 n = tr.valida() ? PrendiProgressivoScadenze(m_db, token) : 0;
    if (n == 0 || !tr.commit()) {
        erroreNonGestito(m_db.ultimoErrore(), titolo);
        return 0;
    }
    return n;
}

bool RegistroScadenze::inDistinta(qint32 numero)
{
    return IsEffettoInDistinta(m_db, numero);
}

// Returns the first problem found, as a text and the name of the window field to go to; an empty
// result means the record can be saved. `vuoti` holds the names of the fields left blank, which is
// the only way to tell a blank amount or document number from a typed 0, since both are 0 in the
// record.
RegistroScadenze::Mancanza RegistroScadenze::verifica(const Scadenza &s, const QSet<QString> &vuoti)
{
    const auto vuoto = [&](const char *campo) { return vuoti.contains(QString::fromLatin1(campo)); };
    if (vuoto("txtCodiceCliente") || s.codiceCliente.trimmed().isEmpty())
        return {QStringLiteral("Il CODICE CLIENTE/FORN. e' un campo obbligatorio."), QStringLiteral("txtCodiceCliente")};
    if (vuoto("txtRagioneSociale") || s.ragioneSociale.trimmed().isEmpty())
        return {QStringLiteral("La RAGIONE SOCIALE e' un campo obbligatorio."), QStringLiteral("txtRagioneSociale")};
    if (vuoto("txtNumeroDocumento"))
        return {QStringLiteral("Il NUMERO DOCUMENTO e' un campo obbligatorio."), QStringLiteral("txtNumeroDocumento")};
    if (vuoto("txtDataDocumento") || !s.dataDocumento.isValid())
        return {QStringLiteral("La DATA DOCUMENTO e' un campo obbligatorio."), QStringLiteral("txtDataDocumento")};
    if (vuoto("txtImportoDocumento"))
        return {QStringLiteral("L' IMPORTO DOCUMENTO e' un campo obbligatorio."), QStringLiteral("txtImportoDocumento")};
    if (vuoto("txtDataScadenza") || !s.dataScadenza.isValid())
        return {QStringLiteral("La DATA SCADENZA e' un campo obbligatorio."), QStringLiteral("txtDataScadenza")};
    if (vuoto("txtImportoScadenza"))
        return {QStringLiteral("L'IMPORTO SCADENZA e' un campo obbligatorio."), QStringLiteral("txtImportoScadenza")};
    // The comparison turns round for negative amounts: with 100 due, 120 paid is too much, and
    // with -100 due, -120 is too much while -50 is not.
    const bool oltre = s.importoScadenza < Valuta() ? s.importoPagato < s.importoScadenza
                                                    : s.importoPagato > s.importoScadenza;
    if (oltre)
        return {QStringLiteral("L'importo pagato e' superiore all'importo da pagare!"),
                QStringLiteral("txtImportoPagato")};
    // Bank instalments are either unpaid or paid in full: an RB of 100 passes with 0 or 100 and is
    // refused with 40.
    if (IsEffettoBancario(s.tipoEffetto) && s.importoPagato != Valuta() && s.importoPagato != s.importoScadenza)
        return {QStringLiteral("Per i pagamenti bancari l'importo pagato deve essere uguale all'importo da pagare."),
                QStringLiteral("txtImportoPagato")};
    return {};
}

// Adds or updates one instalment. The record is changed on the way: a new one may come back with
// another number, and after a successful save the flags and marks are those stored. `prima` is
// filled only on success, with the row as it was before an update or with nothing for a new one. A
// number above 0 in `chiudiInsoluta` names another instalment to be closed together with this
// save.
RegistroScadenze::Esito RegistroScadenze::salva(
    Scadenza &s, bool nuova, qint32 token, qint32 chiudiInsoluta, std::optional<Scadenza> *prima)
{
    // A read that failed on the way (a number thought free) must not let the save through.
    const quint64 falliti = IstruzioniFallite();
    if (nuova) {
        // The number was given to this window; a row found under it was written by another
        // window that took it some other way: this instalment gets the next number instead.
        while (esiste(s.numero)) {
            // Each turn takes and commits one number: if 501 and 502 are already used, the loop
            // ends with 503.
            const qint32 n = prendiNumero(token);
            if (n == 0)
                return Esito::Errore;
            s.numero = n;
        }
    }
    std::optional<Scadenza> vecchia;
    bool chiusa = false;
    ScritturaMarcata w(m_db, token);
    // The key goes in only when the row is added.
    w.riga(TabellaScadenze,
           {Chiave},
           {s.numero},
           QList<ScritturaChiave::Campo>{{Chiave, s.numero, true}} + campi(s),
           false,
           nuova ? QVariantMap() : s.marcheLette);
    w.poi([&]() {
        // A new instalment must really have been inserted; finding a row already there would mean
        // overwriting somebody else's. The counter of failed statements is compared with its value
        // at the start, so an error swallowed by esiste() stops the save too.
        if ((nuova && !w.aggiunta()) || IstruzioniFallite() != falliti)
            return false;
        if (chiudiInsoluta > 0) {
            Query q(m_db);
            // The unpaid instalment is closed by making its paid amount equal to the amount due,
            // and its note is replaced. It belongs to the callback so that it goes with the save
            // of the new row and not on its own.
            if (!q.esegui(QStringLiteral("UPDATE \"Scadenziario\" SET \"Importo Pagato\" = COALESCE(\"Importo "
                                         "Scadenza\", 0), \"NOTE\" = ? WHERE \"Numero Progressivo\" = ?"),
                          {QStringLiteral("Scadenza insoluta"), chiudiInsoluta}))
                return false;
            // Remembered only to warn at the end; an instalment that no longer exists does not
            // undo the save.
            chiusa = q.righeInteressate() > 0;
        }
        return true;
    });
    // Has to be read before w.salva(), which overwrites the row; afterwards it would return the
    // new values.
    if (!nuova)
        vecchia = leggi(s.numero);
    const auto e = w.salva();
    // A failure without a database error and without a failed statement is left to the case where
    // the insert found the number in use. Any other failure goes on to the error message below.
    if (e == ScritturaMarcata::Esito::Errore && !m_db.ultimoErrore() && nuova && IstruzioniFallite() == falliti) {
        // Written meanwhile under this number by another window: the next free one is taken.
        const qint32 n = prendiNumero(token);
        if (n == 0)
            return Esito::Errore;
        s.numero = n;
        // The whole save starts again, because the pending write was set up with the old number in
        // its key.
        return salva(s, nuova, token, chiudiInsoluta, prima);
    }
    // Passed on without a message, unlike an error, so that the caller can treat the two
    // differently.
    if (e == ScritturaMarcata::Esito::Rinunciato)
        return Esito::Rinunciato;
    if (e != ScritturaMarcata::Esito::Salvato) {
        erroreNonGestito(m_db.ultimoErrore(), titolo);
        return Esito::Errore;
    }
    if (prima)
        *prima = vecchia;
    // The marks as stored, for the window to show: a bank list or an issue may have set them.
    const QVariantMap m = w.marcheSalvate();
    // Nothing is returned when there are no stored marks to show, and the record then keeps the
    // values it came with.
    if (!m.isEmpty()) {
        const auto flag = [&m](const char *c) { return NumNullToZero(m.value(QString::fromUtf8(c))) != 0; };
        const auto testo = [&m](const char *c) { return m.value(QString::fromUtf8(c)).toString(); };
        s.distinta = flag("Distinta");
        s.emesso = flag("Emesso");
        s.contabilizzato = flag("Contabilizzato");
        // Null and empty are kept apart here as in daQuery().
        const QVariant tipo = m.value(QStringLiteral("Tipo presentazione"));
        s.tipoPresentazione = tipo.isNull() ? QString() : tipo.toString();
        s.bancaPresentazione = testo("Codice Banca presentazione");
        s.agenziaPresentazione = testo("Codice Agenzia presentazione");
        s.dataPresentazione = DialettoSql::dataDaDb(m.value(QStringLiteral("Data presentazione"))).date();
        // Taken again from the refreshed record, so that a second save from the same window starts
        // from what is now stored and not from the first reading.
        s.marcheLette = marche(s);
    }
    if (chiudiInsoluta > 0 && !chiusa)
        avvisi().beep();
    return Esito::Salvato;
}

// Collects what the instalment window copies from a customer or supplier. The values are read by
// position, so the list of columns and the numbers below must stay in step: 12 is the payment code
// and 13 the country.
std::optional<ControparteScadenza> RegistroScadenze::controparte(const QString &tipo, const QString &codice)
{
    const auto r = RicercaChiave::leggi(m_db,
                                        tabellaControparte(tipo),
                                        RicercaChiave::codice(codice),
                                        {QStringLiteral("Ragione Sociale"),
                                         QStringLiteral("Indirizzo"),
                                         QStringLiteral("Cap"),
                                         QStringLiteral("Località"),
                                         QStringLiteral("Provincia"),
                                         QStringLiteral("Codice banca"),
                                         QStringLiteral("Descrizione Banca"),
                                         QStringLiteral("Codice Agenzia"),
                                         QStringLiteral("Descrizione Agenzia"),
                                         QStringLiteral("Numero C/C"),
                                         QStringLiteral("IBAN"),
                                         QStringLiteral("BBAN"),
                                         QStringLiteral("Codice Pagamento"),
                                         QStringLiteral("Codice Nazione")});
    if (!r)
        return std::nullopt;
    ControparteScadenza c;
    c.ragioneSociale = r->VT(0);
    c.indirizzo = r->VT(1);
    c.cap = r->VT(2);
    c.localita = r->VT(3);
    c.provincia = r->VT(4);
    c.banca = r->VT(5);
    c.descrizioneBanca = r->VT(6);
    c.agenzia = r->VT(7);
    c.descrizioneAgenzia = r->VT(8);
    c.conto = r->VT(9);
    c.iban = r->VT(10);
    c.bban = r->VT(11);
    c.nazione = r->VT(13);
    // The payment type is looked up only when the counterpart has a payment code; otherwise it
    // stays empty.
    if (const QString p = r->VT(12).trimmed(); !p.isEmpty())
        c.tipoPagamento = GetTipoPagamento(m_db, p).trimmed();
    // Proposes the lowest destination code among the counterpart's records of type 'S'. MIN
    // returns a row even when there are none, with NULL in it, and the field is then empty. A
    // failed query leaves the field empty as well, and the rest of the data is still returned.
    Query q(m_db);
    if (q.esegui(QStringLiteral("SELECT MIN(\"Codice destinazione\") FROM \"Destinazioni\" WHERE \"Tipo clifor\" = ? "
                                "AND \"Codice Anagrafico\" = ? AND \"Tipo record\" = 'S'"),
                 {letteraTipo(tipo), codice.trimmed()})
        && q.next())
        c.recapito = q.valore(0).toString();
    return c;
}

// The key has three parts in a fixed order: the letter C or F, the counterpart and the destination
// code. The letter is needed because a customer and a supplier may have the same code.
bool RegistroScadenze::esisteRecapito(const QString &tipo, const QString &controparte, const QString &codice)
{
    return RicercaChiave::esiste(m_db,
                                 QStringLiteral("Destinazioni"),
                                 {letteraTipo(tipo), controparte.trimmed(), codice});
}

QString RegistroScadenze::descrizioneRecapito(const QString &tipo, const QString &controparte, const QString &codice)
{
    const auto r = RicercaChiave::leggi(m_db,
                                        QStringLiteral("Destinazioni"),
                                        {letteraTipo(tipo), controparte.trimmed(), codice},
                                        {QStringLiteral("Descrizione destinazione")});
    // Empty both for an unknown destination and for one without a description; esisteRecapito()
    // settles which it is.
    return r ? r->VT(0) : QString();
}

bool RegistroScadenze::esisteContrattoPA(const QString &codice)
{
    return RicercaChiave::esiste(m_db, QStringLiteral("PA Contratti"), {codice});
}

QString RegistroScadenze::codiceISONazioneControparte(const QString &tipo, const QString &codice)
{
    const auto r = RicercaChiave::leggi(m_db,
                                        tabellaControparte(tipo),
                                        RicercaChiave::codice(codice),
                                        {QStringLiteral("Codice Nazione")});
    // An unknown counterpart and one without a country code both give an empty result, without
    // trying the conversion.
    if (!r || r->VT(0).trimmed().isEmpty())
        return {};
    return GetCodiceISONazione(m_db, r->VT(0).trimmed()).trimmed();
}

// Switches each instalment between paid and unpaid, all in one transaction: one failure and none
// is changed. `cambi` receives the rows before and after only once the commit has succeeded. A
// number listed twice would be switched twice, so the list should hold each one once.
bool RegistroScadenze::paga(const QList<qint32> &numeri, const QDate &oggi, QList<Cambio> &cambi)
{
    cambi.clear();
    QList<Cambio> fatti;
    TransazioneAzienda tr(m_db);
    if (!tr.valida()) {
        erroreNonGestito(m_db.ultimoErrore(), titolo);
        return false;
    }
    for (const qint32 n : numeri) {
        std::optional<Scadenza> s;
        // Read with the locking clause because the new value depends on the old one: a payment
        // entered between the read and the update would be lost.
        if (!leggiPerAggiornamento(n, s)) {
            erroreNonGestito(m_db.ultimoErrore(), titolo);
            return false;
        }
        if (!s) {
            // A row deleted by someone else is skipped with a beep, and the others are still done.
            avvisi().beep();
            continue;
        }
        // Both halves start as the same copy, and only the second is changed below.
        Cambio c{s, s};
        // Any amount paid, a partial one too, makes the toggle go back to unpaid.
        if (s->importoPagato == Valuta()) {
            // With 100 due and nothing paid, the paid amount becomes 100 with today's date.
            c.dopo->importoPagato = s->importoScadenza;
            c.dopo->dataPagamento = oggi;
        } else {
            // With 100 due and 40 paid, the paid amount goes back to 0 and the payment date to
            // NULL.
            c.dopo->importoPagato = Valuta();
            c.dopo->dataPagamento = QDate();
        }
        Query q(m_db);
        if (!q.esegui(QStringLiteral("UPDATE \"Scadenziario\" SET \"Importo Pagato\" = ?, \"Data Pagamento\" = ? WHERE "
                                     "\"Numero Progressivo\" = ?"),
                      {QVariant::fromValue(c.dopo->importoPagato), data(c.dopo->dataPagamento), n})) {
            erroreNonGestito(m_db.ultimoErrore(), titolo);
            return false;
        }
        fatti << c;
    }
    if (!tr.commit()) {
        erroreNonGestito(m_db.ultimoErrore(), titolo);
        return false;
    }
    cambi = fatti;
    return true;
}

// Gives the message of the first instalment that cannot be touched, or an empty text. Rows no
// longer there are skipped. It reads without a lock, so its answer can change before the user
// confirms, which is why elimina() tests the flags again.
QString RegistroScadenze::bloccate(const QList<qint32> &numeri)
{
    for (const qint32 n : numeri) {
        const auto s = leggi(n);
        if (!s)
            continue;
        if (s->distinta)
            return QStringLiteral("Almeno una scadenza risulta già presentata in distinta, impossibile continuare.");
        if (s->emesso)
            return QStringLiteral("Almeno una scadenza risulta essere un effetto già emesso, impossibile continuare.");
        if (s->contabilizzato)
            return QStringLiteral("Almeno una scadenza risulta già contabilizzata, impossibile continuare.");
    }
    return {};
}

// Deletes all the instalments or none: the first blocked one ends the run before the commit, even
// if others were already deleted in it. The list of deleted rows is handed over only after the
// commit, so the caller can rely on it when updating the grid.
bool RegistroScadenze::elimina(const QList<qint32> &numeri, QList<Scadenza> &eliminate)
{
    eliminate.clear();
    QList<Scadenza> fatte;
    TransazioneAzienda tr(m_db);
    const auto errore = [this] {
        erroreNonGestito(m_db.ultimoErrore(), titolo);
        return false;
    };
    if (!tr.valida())
        return errore();
    for (const qint32 n : numeri) {
        std::optional<Scadenza> s;
        if (!leggiPerAggiornamento(n, s))
            return errore();
        // Already gone is the wanted outcome, so it is neither an error nor listed among the
        // deleted.
        if (!s)
            continue;
        // Read under the hold: another workstation may have presented or posted it since.
        if (s->distinta || s->emesso || s->contabilizzato) {
            avvisi().beep();
            // Asks for this one row only, to get the text that fits the flag found.
            mostraAvviso(bloccate({n}), titolo);
            return false;
        }
        Query q(m_db);
        if (!q.esegui(QStringLiteral("DELETE FROM \"Scadenziario\" WHERE \"Numero Progressivo\" = ?"), {n}))
            return errore();
        fatte << *s;
    }
    if (!tr.commit())
        return errore();
    eliminate = fatte;
    return true;
}

namespace {

// Why one row cannot be merged; empty when it can.
QString motivoNonUnificabile(const Scadenza &s)
{
    if (s.residuo() == Valuta())
        return QStringLiteral("Almeno una scadenza risulta totalmente pagata, impossibile continuare.");
    if (s.distinta)
        return QStringLiteral("Almeno una scadenza risulta già presentata in distinta, impossibile continuare.");
    if (s.emesso)
        return QStringLiteral("Almeno una scadenza risulta essere un effetto già emesso, impossibile continuare.");
    if (s.sospeso)
        return QStringLiteral("Almeno una scadenza risulta sospesa, impossibile continuare.");
    if (s.contabilizzato)
        return QStringLiteral("Almeno una scadenza risulta già contabilizzata, impossibile continuare.");
    // Only the rows absorbed by an earlier merge are refused. The row a merge produced has flag 1
    // and can be merged again while it is still open.
    if (s.flagUnificata == 2)
        return QStringLiteral("Almeno una scadenza risulta annullata da una precedente unificazione, impossibile "
                              "continuare.");
    return {};
}

// The merged instalment takes one type, counterpart, bank and currency, so these must be equal in
// all the rows; the currency above all, because the open amounts are added up without conversion.
// Blanks around the values do not count, and documents and dates may differ.
bool stessaTestata(const Scadenza &a, const Scadenza &b)
{
    const auto t = [](const Scadenza &s) {
        return QStringList{s.tipo, s.tipoEffetto, s.codiceCliente, s.banca, s.agenzia, s.valuta};
    };
    QStringList x = t(a), y = t(b);
    for (QString &v : x)
        v = v.trimmed();
    for (QString &v : y)
        v = v.trimmed();
    return x == y;
}

const QString MessaggioTestata = QStringLiteral(
    "Le scadenze selezionate non hanno dati di testata comuni quindi non sono unificabili.");

} // namespace

// Checks a selection before the user is asked for the details of the merge, and proposes the
// payment type and the due date. The two proposals are meaningful only when the returned text is
// empty. unifica() repeats the checks on locked rows.
QString RegistroScadenze::verificaUnificazione(const QList<qint32> &numeri, QString &tipoEffetto, QDate &ultimaScadenza)
{
    QList<Scadenza> righe;
    for (const qint32 n : numeri) {
        const auto s = leggi(n);
        if (!s)
            continue;
        if (const QString m = motivoNonUnificabile(*s); !m.isEmpty())
            return m;
        righe << *s;
    }
    ultimaScadenza = {};
    for (const Scadenza &s : righe) {
        if (!stessaTestata(righe.first(), s))
            return MessaggioTestata;
        // Keeps the latest valid date: 31 March, 30 April and a missing one give 30 April. It
        // stays invalid when no row has a date.
        if (s.dataScadenza.isValid() && (!ultimaScadenza.isValid() || s.dataScadenza > ultimaScadenza))
            ultimaScadenza = s.dataScadenza;
    }
    tipoEffetto = righe.isEmpty() ? QString() : righe.first().tipoEffetto.trimmed();
    return {};
}

// Replaces several open instalments with one. The old rows stay in the table with flag 2, and a
// new row with flag 1 takes the sum still open: 100 unpaid and 250 with 50 paid give one of 300.
// `cambi` fills up during the loop, before the commit, so it counts only when the call returns
// true.
bool RegistroScadenze::unifica(const QList<qint32> &numeri,
                               const QString &tipoEffetto,
                               const QDate &scadenza,
                               qint32 token,
                               Scadenza &unificata,
                               QList<Cambio> &cambi)
{
    cambi.clear();
    const auto errore = [this] {
        erroreNonGestito(m_db.ultimoErrore(), titolo);
        return false;
    };
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return errore();
    QList<Scadenza> righe;
    for (const qint32 n : numeri) {
        std::optional<Scadenza> s;
        if (!leggiPerAggiornamento(n, s))
            return errore();
        if (s)
            righe << *s;
    }
    // None of the selected rows is left, so there is nothing to merge; the call ends without a
    // message.
    if (righe.isEmpty())
        return false;
    // Checked again under the hold: another workstation may have merged or paid them meanwhile.
    for (const Scadenza &s : std::as_const(righe)) {
        QString m = motivoNonUnificabile(s);
        if (m.isEmpty() && !stessaTestata(righe.first(), s))
            m = MessaggioTestata;
        if (!m.isEmpty()) {
            avvisi().beep();
            mostraAvviso(m, titolo);
            return false;
        }
    }
    // The first row in the order of `numeri` gives the document, address and bank data. Its
    // document amount is copied as it is, not summed over the rows.
    const Scadenza &capo = righe.first();
    Scadenza u;
    u.tipo = capo.tipo;
    u.codiceCliente = capo.codiceCliente;
    u.ragioneSociale = capo.ragioneSociale;
    u.indirizzo = capo.indirizzo;
    u.cap = capo.cap;
    u.localita = capo.localita;
    u.provincia = capo.provincia;
    u.banca = capo.banca;
    u.descrizioneBanca = capo.descrizioneBanca;
    u.agenzia = capo.agenzia;
    u.descrizioneAgenzia = capo.descrizioneAgenzia;
    u.numeroDocumento = capo.numeroDocumento;
    u.serie = capo.serie;
    u.dataDocumento = capo.dataDocumento;
    u.valuta = capo.valuta;
    u.cambio = capo.cambio;
    u.contoCorrente = capo.contoCorrente;
    u.importoDocumento = capo.importoDocumento;
    u.importoBollo = capo.importoBollo;
    u.iban = capo.iban;
    u.bban = capo.bban;
    u.note = capo.note;
    u.tipoEffetto = tipoEffetto;
    u.dataScadenza = scadenza;
    u.tipoPresentazione = QStringLiteral("");
    u.flagUnificata = 1;
    QString descrizione = QStringLiteral("FAT. ");
    for (const Scadenza &s : std::as_const(righe)) {
        // Adds what is still open and not the full amount due, because the part already paid stays
        // recorded on the old row.
        u.importoScadenza += s.residuo();
        descrizione += QString::number(s.numeroDocumento) + QStringLiteral(", ");
        Query q(m_db);
        if (!q.esegui(QStringLiteral("UPDATE \"Scadenziario\" SET \"Flag Unificata\" = 2 WHERE \"Numero Progressivo\" "
                                     "= ?"),
                      {s.numero}))
            return errore();
        Scadenza dopo = s;
        dopo.flagUnificata = 2;
        cambi << Cambio{s, dopo};
    }
    // The prefix takes 5 of the 20 characters: documents 101, 102 and 103 fill the remaining 15
    // exactly, and a fourth would be cut off.
    u.descrizione = descrizione.left(20);
    // Taken inside the transaction of the merge, unlike in prendiNumero(), so that the number and
    // the row are committed together.
    u.numero = PrendiProgressivoScadenze(m_db, token);
    if (u.numero == 0)
        return errore();
    QStringList nomi;
    QVariantList valori;
    nomi << m_db.dialetto().id(Chiave);
    valori << u.numero;
    // Names and values are added in pairs, so the count of names used for the markers below is the
    // count of values too.
    for (const auto &c : campi(u)) {
        // The merged row leaves these as the table's defaults.
        if (c.colonna == QLatin1String("Codice recap") || c.colonna == QLatin1String("PA codice contratto 1")
            || c.colonna == QLatin1String("Numero effetto insoluto"))
            continue;
        nomi << m_db.dialetto().id(c.colonna);
        // This INSERT is put together by hand, so each value is passed through perColonna() with
        // its table and column first.
        valori << ScritturaChiave::perColonna(TabellaScadenze, c.colonna, c.valore);
    }
    Query ins(m_db);
    if (!ins.esegui(QStringLiteral("INSERT INTO \"Scadenziario\" (%1) VALUES (%2)")
                        .arg(nomi.join(QStringLiteral(", ")), segnaposti(int(nomi.size()))),
                    valori))
        return errore();
    if (!tr.commit())
        return errore();
    // The caller's record is written only now, so it never receives a number that was not
    // committed.
    unificata = u;
    return true;
}

// Sums the table up in one text, so that two calls can be compared to see whether something
// changed. The flags are multiplied by the instalment number so that a swap shows: moving a mark
// from 5 to 7 changes the sum from 5 to 7, where a plain count would stay 1. Columns outside these
// sums, such as the notes, leave it as it is. A failed query gives an empty text.
QString RegistroScadenze::impronta()
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT COUNT(*), COALESCE(MAX(\"Numero Progressivo\"), 0), "
                                 "COALESCE(SUM(\"Numero Progressivo\" * \"Distinta\"), 0), "
                                 "COALESCE(SUM(\"Numero Progressivo\" * \"Emesso\"), 0), "
                                 "COALESCE(SUM(\"Importo Pagato\"), 0), COALESCE(SUM(\"Importo Scadenza\"), 0), "
                                 "COALESCE(SUM(\"Flag Unificata\"), 0), COALESCE(SUM(\"Progressivo Distinta\"), 0) "
                                 "FROM \"Scadenziario\""),
                  {})
        || !q.next())
        return {};
    QStringList v;
    // Eight is the number of values in the SELECT above, and the separator keeps 1 and 23 distinct
    // from 12 and 3.
    for (int i = 0; i < 8; ++i)
        v << q.valore(i).toString();
    return v.join(QLatin1Char('|'));
}
