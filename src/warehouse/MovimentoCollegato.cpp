/*
 * Prepares and stores the second warehouse movement that some reasons require beside the original
 * one. proposta() asks whether the reason wants it and settles reason, depot and counterpart type;
 * daMovimento() starts from that and copies header data and rows from the origin; scrivi() turns
 * the result into ledger rows, then stores them and links them to the origin inside one
 * transaction. An empty result means that no movement is due or, from scrivi(), that the write did
 * not go through.
 */
#include "warehouse/MovimentoCollegato.h"

#include "core/Avvisi.h"
#include "core/ImportiControllati.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "rules/CausaleMagazzino.h"
#include "rules/NumerazioneMovimenti.h"
#include "rules/RigaMagazzino.h"
#include "rules/ScritturaMovimenti.h"
#include "warehouse/MovimentoMagazzino.h"

// Price 10, quantity 3 and discounts of 10 and 5 give 25.65. The answer is empty when the amount
// does not fit, and scrivi() then gives up.
std::optional<Valuta> RigaCollegata::importo() const
{
    return Valuta::daDoubleControllato(prezzo * quantita * (1 - sconto1 / 100) * (1 - sconto2 / 100));
}

namespace MovimentiCollegati {

std::optional<MovimentoCollegato> proposta(DatabaseAzienda &db, const QString &causaleOrigine)
{
    if (!MustGenerateMovimentoCollegato(db, causaleOrigine))
        return std::nullopt;
    MovimentoCollegato m;
    // Set before the rest, because the depot fallback and the counterpart type are looked up by
    // this reason and not by the origin's.
    m.causale = GetCausaleCollegataCausale(db, causaleOrigine);
    m.deposito = GetDepositoControparteCausale(db, causaleOrigine);
    if (m.deposito.trimmed().isEmpty())
        m.deposito = GetDepositoCausale(db, m.causale);
    m.tipoCliFor = GetControparte(db, m.causale).trimmed();
    if (m.tipoCliFor.isEmpty())
        m.tipoCliFor = QStringLiteral("N");
    return m;
}

qint32 numeroPrevisto(DatabaseAzienda &db)
{
    const auto n = GetNuovoNumeroMovimento(db);
    // A forecast that leaves the next free number to the origin: if that is 101, the linked
    // movement is expected at 102. It is 0 when no number can be had. scrivi() draws its own
    // number and does not rely on this one.
    return n ? *n + 1 : 0;
}

std::optional<MovimentoCollegato> daMovimento(DatabaseAzienda &db,
                                              const TestataMovimento &t,
                                              const QList<RigaMovimento> &righe)
{
    auto m = proposta(db, t.causale);
    if (!m)
        return std::nullopt;
    // Reason, depot and counterpart type stay as proposta() set them; they are not taken from the
    // origin.
    m->dataRegistrazione = t.dataRegistrazione;
    m->dataDocumento = t.dataDocumento;
    m->numeroDocumento = t.numeroDocumento;
    m->serie = t.serie;
    m->codiceValuta = t.codiceValuta;
    // A rate of 0 counts as 1, so the rows written later carry a usable rate.
    m->cambio = t.cambio == 0 ? 1 : t.cambio;
    m->numeroPrevisto = numeroPrevisto(db);
    for (const RigaMovimento &o : righe) {
        const RigaMagazzino &w = o.riga;
        RigaCollegata r;
        r.articolo = w.articolo;
        r.descrizione = w.descrizione;
        r.descrizione2 = w.descrizione2;
        r.unitaMisura = w.unitaMisura;
        r.quantita = w.quantita;
        // The row's value carries its discounts: the linked row takes it as a plain price.
        r.prezzo = w.quantita == 0 ? 0 : w.importo.toDouble() / w.quantita;
        r.codiceIva = w.codiceIva;
        r.moltiplicatore = w.moltiplicatore;
        r.lotto = w.lotto;
        r.libero2 = o.libero2;
        r.libero3 = o.libero3;
        m->righe << r;
    }
    return m;
}

bool senzaRighe(const MovimentoCollegato &m)
{
    // When it answers true the user has already been told, so the caller just stops without a
    // message of its own.
    if (!m.righe.isEmpty())
        return false;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Il movimento collegato non ha righe: indicare almeno una riga."),
                 QStringLiteral("Generazione movimento collegato"));
    return true;
}

std::optional<qint32> scrivi(DatabaseAzienda &db, const MovimentoCollegato &m, qint32 numeroOrigine)
{
    if (senzaRighe(m))
        return std::nullopt;
    // A read that fails answers a default: any failed statement from here on stops the write.
    const quint64 falliti = IstruzioniFallite();
    const QString descrizioneCausale = CausaleMagazzino::leggi(db, m.causale).descrizione;
    QList<RigaMagazzino> righe;
    for (const RigaCollegata &r : m.righe) {
        RigaMagazzino w;
        w.tipoDocumento = QStringLiteral("M");
        w.deposito = m.deposito;
        w.dataRegistrazione = m.dataRegistrazione;
        w.dataDocumento = m.dataDocumento;
        w.numero = m.numeroDocumento;
        w.serie = m.serie;
        w.causale = m.causale;
        w.descrizioneCausale = descrizioneCausale;
        w.tipoCliFor = m.tipoCliFor.trimmed();
        w.controparte = m.controparte;
        w.codiceValuta = m.codiceValuta;
        w.cambio = m.cambio;
        w.articolo = r.articolo;
        w.descrizione = r.descrizione;
        w.descrizione2 = r.descrizione2;
        w.unitaMisura = r.unitaMisura;
        w.quantita = r.quantita;
        w.moltiplicatore = r.moltiplicatore;
        // Amounts are checked while the rows are being built, before the transaction opens, so an
        // overflow ends the work with nothing written yet.
        const auto importo = r.importo();
        if (!importo)
            return ImportoTraboccato(QStringLiteral("Generazione movimento collegato"));
        w.importo = *importo;
        // Derived from the amount and not from the typed price, so the discounts are already in
        // it: 25.65 over 3 gives 8.55.
        w.prezzoUnitario = r.quantita == 0 ? 0 : w.importo.toDouble() / r.quantita;
        w.lotto = r.lotto;
        w.altri.insert(QStringLiteral("Libero2"), r.libero2);
        w.altri.insert(QStringLiteral("Libero3"), r.libero3);
        righe << w;
    }
    TransazioneAzienda tr(db);
    if (!tr.valida())
        return std::nullopt;
    // Drawn under the numbering lock. An origin that stored no row (no rows, or a reason that
    // stores none) holds its number nowhere in the ledger: the linked movement never takes it.
    auto numero = GetNuovoNumeroMovimento(db);
    // If the origin was given 200 but stored no row, the ledger may offer 200 again; the linked
    // movement then takes 201.
    if (numero && *numero <= numeroOrigine)
        numero = numeroOrigine + 1;
    // The number that comes back replaces the one asked for and is used for the link and the
    // answer; an empty one means the rows were not saved.
    if (numero)
        numero = SalvaMovimentoMagazzino(db, *numero, righe);
    // The order counts: the link needs the saved number, the failure count is compared after the
    // link so that it covers that too, and the commit comes last, reached only when everything
    // before it succeeded.
    if (!numero || !CollegaMovimenti(db, numeroOrigine, *numero) || IstruzioniFallite() != falliti || !tr.commit())
        return std::nullopt;
    return numero;
}

} // namespace MovimentiCollegati
