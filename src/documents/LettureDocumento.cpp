/*
 * Answers small questions about a document without writing anything: destination details,
 * exemption texts, payment and courtesy-note settings, totals, and the place of an attachment. The
 * database functions read single records by key and turn a missing one into an empty text or
 * false, while the others work only on their arguments. No state is kept between calls, so they
 * can be called in any order.
 */
#include "documents/LettureDocumento.h"

#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheTabelle.h"
#include "rules/RegoleFatturaElettronica.h"

namespace {

// The key has three parts, and an empty customer or destination code returns at once without a
// read. A missing destination gives the same empty text, so callers cannot tell the two apart.
QString campoDestinazione(DatabaseAzienda &db,
                          const QString &tipoCliFor,
                          const QString &codiCli,
                          const QString &codiDes,
                          const QString &campo)
{
    if (codiCli.isEmpty() || codiDes.isEmpty())
        return {};
    const auto r = RicercaChiave::leggi(db,
                                        QStringLiteral("Destinazioni"),
                                        {tipoCliFor, codiCli.trimmed(), codiDes.trimmed()},
                                        {campo});
    return r ? r->T(0) : QString();
}

// The customer's exemption columns when the document's VAT code is an Article 8 one.
std::optional<RigaLetta> datiEsenzione(DatabaseAzienda &db, const TestataDocumento &t)
{
    const auto iva = RicercaChiave::leggi(db,
                                          QStringLiteral("Codici Iva"),
                                          RicercaChiave::codice(t.codiceIvaCliente),
                                          {QStringLiteral("Flag Articolo 8")});
    // An unknown VAT code counts like one whose flag is zero: no exemption, and the customer is
    // not read.
    if (!iva || iva->N(0) == 0)
        return std::nullopt;
    // Callers read these columns by position, 0 number, 1 date and 2 protocol, so the order must
    // not change without them.
    return RicercaChiave::leggi(db,
                                QStringLiteral("Anagrafica Clienti"),
                                RicercaChiave::codice(t.controparte),
                                {QStringLiteral("Numero Esenzione"),
                                 QStringLiteral("Data Esenzione"),
                                 QStringLiteral("Protocollo Esenzione")});
}

} // namespace

QString DescrDestinazione(DatabaseAzienda &db, const QString &tipoCliFor, const QString &codiCli, const QString &codiDes)
{
    return campoDestinazione(db, tipoCliFor, codiCli, codiDes, QStringLiteral("Descrizione destinazione"));
}

QString TelefonoDestinazione(DatabaseAzienda &db,
                             const QString &tipoCliFor,
                             const QString &codiCli,
                             const QString &codiDes)
{
    return campoDestinazione(db, tipoCliFor, codiCli, codiDes, QStringLiteral("Telefono"));
}

QString FaxDestinazione(DatabaseAzienda &db, const QString &tipoCliFor, const QString &codiCli, const QString &codiDes)
{
    return campoDestinazione(db, tipoCliFor, codiCli, codiDes, QStringLiteral("Fax"));
}

QString NazioneDestinazione(DatabaseAzienda &db,
                            const QString &tipoCliFor,
                            const QString &codiCli,
                            const QString &codiDes)
{
    return campoDestinazione(db, tipoCliFor, codiCli, codiDes, QStringLiteral("Codice Nazione"));
}

QString CercaEsenzione(DatabaseAzienda &db, const TestataDocumento &t)
{
    const auto r = datiEsenzione(db, t);
    if (!r)
        return {};
    // Number 45 with date 10/01/2024 gives "Prot. dich. intento 45 del 10/01/2024"; with a Null
    // date the text stops after the number.
    QString s;
    if (const QString numero = r->VT(0); !numero.isEmpty())
        s = QStringLiteral("Prot. dich. intento ") + numero;
    if (!r->nullo(1))
        s += QStringLiteral(" del ") + r->V(1).toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    return s;
}

QString CercaEsenzioneProtocolloInt(DatabaseAzienda &db, const TestataDocumento &t)
{
    const auto r = datiEsenzione(db, t);
    if (!r)
        return {};
    const QString protocollo = r->VT(2);
    // The prefix is added only to an existing protocol, so it never appears alone.
    return protocollo.isEmpty() ? QString() : QStringLiteral("Nostro protocollo n. ") + protocollo;
}

bool NoStampaScadenze(DatabaseAzienda &db, const QString &codicePagamento)
{
    const auto r = RicercaChiave::leggi(db,
                                        QStringLiteral("Pagamenti"),
                                        RicercaChiave::codice(codicePagamento),
                                        {QStringLiteral("Disattiva stampa scadenze")});
    // Only the value 1 turns the printing off; an unknown payment code gives false.
    return r && r->N(0) == 1;
}

QString GetNoteValiditaFE(DatabaseAzienda &db, const QString &tipoCliFor, const QString &codCliFor)
{
    // The note is off unless the parameter is exactly "1", since a missing parameter reads as "0".
    if (LeggiRiferimentoMemo(db, QStringLiteral("Parametri: stampa note validita FE"), QStringLiteral("0"))
        != QLatin1String("1"))
        return {};
    QString nazione, descrizione, iso;
    // Only a country that was found and whose area is not 0 suppresses the note; when the country
    // cannot be determined the note is still given.
    if (GetNazioneCliFor(db, tipoCliFor, codCliFor, nazione, descrizione, iso) && GetAreaNazione(db, nazione) != 0)
        return {};
    return LeggiRiferimentoMemo(db, QStringLiteral("Parametri: note validita FE"), GetNotaCopiaCortesia());
}

Valuta GetTotaleImpostaIva(const TotaliDocumento &totali)
{
    Valuta somma;
    // Each amount is converted before it is added, so the sum is made in Valuta and not in
    // floating point.
    for (const SlotIvaDocumento &s : totali.tabella)
        somma += Valuta::daDouble(s.iva);
    return somma;
}

Valuta GetTotaleSpese(const TestataDocumento &t)
{
    return t.speseTrasporto + t.bolli + t.speseIncasso;
}

Valuta CalcolaImponibileNettoOmaggi(const QList<RigaDocumento> &righe)
{
    Valuta somma;
    for (const RigaDocumento &r : righe) {
        const QString codice = r.codiceIva.trimmed();
        // The test is on the first character of the trimmed code, so "8" and "90" are both left
        // out, while a row with no code counts. Rows of 100 with "22", 30 with "8" and 20 with
        // "90" give 100.
        if (!codice.startsWith(QLatin1Char('8')) && !codice.startsWith(QLatin1Char('9')))
            somma += r.importo;
    }
    return somma;
}

// Positions start at 1 so that 0 can mean not found: in {"a.pdf", "b.pdf"}, "B.PDF" gives 2. With
// duplicates the first one wins.
int GetIndiceAllegato(const QStringList &allegati, const QString &nomeAllegato)
{
    for (int i = 0; i < allegati.size(); ++i)
        if (allegati.at(i).compare(nomeAllegato, Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

bool ExistsAllegato(const QStringList &allegati, const QString &nomeAllegato)
{
    return GetIndiceAllegato(allegati, nomeAllegato) != 0;
}
