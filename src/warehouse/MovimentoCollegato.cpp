#include "warehouse/MovimentoCollegato.h"

#include "core/Avvisi.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "rules/CausaleMagazzino.h"
#include "rules/NumerazioneMovimenti.h"
#include "rules/RigaMagazzino.h"
#include "rules/ScritturaMovimenti.h"

Valuta RigaCollegata::importo() const
{
    return Valuta::daDouble(prezzo * quantita * (1 - sconto1 / 100) * (1 - sconto2 / 100));
}

namespace MovimentiCollegati {

std::optional<MovimentoCollegato> proposta(DatabaseAzienda &db, const QString &causaleOrigine)
{
    if (!MustGenerateMovimentoCollegato(db, causaleOrigine))
        return std::nullopt;
    MovimentoCollegato m;
    m.causale = GetCausaleCollegataCausale(db, causaleOrigine);
    m.deposito = GetDepositoControparteCausale(db, causaleOrigine);
    if (m.deposito.trimmed().isEmpty())
        m.deposito = GetDepositoCausale(db, m.causale);
    m.tipoCliFor = GetControparte(db, m.causale).trimmed();
    if (m.tipoCliFor.isEmpty())
        m.tipoCliFor = QStringLiteral("N");
    return m;
}

std::optional<qint32> scrivi(DatabaseAzienda &db, const MovimentoCollegato &m, qint32 numeroOrigine)
{
    if (m.righe.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Il movimento collegato non ha righe: indicare almeno una riga."),
                     QStringLiteral("Generazione movimento collegato"));
        return std::nullopt;
    }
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
        w.importo = r.importo();
        w.prezzoUnitario = r.quantita == 0 ? 0 : w.importo.toDouble() / r.quantita;
        w.lotto = r.lotto;
        w.altri.insert(QStringLiteral("Libero2"), r.libero2);
        w.altri.insert(QStringLiteral("Libero3"), r.libero3);
        righe << w;
    }
    TransazioneAzienda tr(db);
    if (!tr.valida())
        return std::nullopt;
    const auto numero = SalvaMovimentoMagazzino(db, std::nullopt, righe);
    if (!numero || !CollegaMovimenti(db, numeroOrigine, *numero) || IstruzioniFallite() != falliti || !tr.commit())
        return std::nullopt;
    return numero;
}

} // namespace MovimentiCollegati
