/*
 * Ties the movement window's header fields to the record behind them and fills in what follows
 * from a code, such as descriptions, address, discounts and exchange rate. Each field gets a pair
 * of functions, one giving its text from the record and one storing typed text back, and where
 * needed a check and a step of proposals that writes further values into the record. The stored
 * header is m_mov->testata(), while m_altri holds what is shown beside it. The proposals of
 * reason, counterpart and currency build on each other through m_causale, so the reason's
 * parameters must be current before a counterpart is read. preparaLegame() sets the ties up, and
 * caricaAltriDati() rebuilds m_altri from the header's codes.
 */
#include "warehouse/frmMovimentiMagazzino.h"
#include "ui_frmMovimentiMagazzino.h"

#include "controls/ConversioniCampi.h"
#include "controls/VerificaDate.h"
#include "controls/ui/BoxNumerico.h"
#include "controls/ui/LegameCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercheTabelle.h"
#include "warehouse/MovimentoMagazzino.h"
#include "warehouse/RigheMovimento.h"

#include <QCheckBox>

namespace {

using TMov = TestataMovimento;
using CampoLegato = LegameCampi::Campo;

// The record is reached through a function called at each read and write, so no reference to it is
// kept between calls. Codes are stored without surrounding blanks; free text is stored exactly as
// typed.
template<class R>
CampoLegato campoTesto(std::function<R &()> r, QString R::*m, bool codice = false, bool maiuscolo = false)
{
    CampoLegato c;
    c.daRecord = [r, m] { return r().*m; };
    c.aRecord = [r, m, codice, maiuscolo](const QString &s) {
        const QString v = codice ? s.trimmed() : s;
        r().*m = maiuscolo ? v.toUpper() : v;
    };
    return c;
}

// Zero and an empty field stand for each other: 0 shows as nothing, and empty text is stored as 0,
// as is text that is not a whole number, because toLongLong() returns 0 on failure.
template<class R, class N>
CampoLegato campoIntero(std::function<R &()> r, N R::*m)
{
    CampoLegato c;
    c.daRecord = [r, m] { return r().*m == 0 ? QString() : QString::number(r().*m); };
    c.aRecord = [r, m](const QString &s) { r().*m = N(s.trimmed().toLongLong()); };
    return c;
}

CampoLegato campoGiorno(std::function<TMov &()> r, QDate TMov::*m)
{
    CampoLegato c;
    c.daRecord = [r, m] { return TestoData(r().*m); };
    c.aRecord = [r, m](const QString &s) { r().*m = VerificaDate::leggiData(s); };
    return c;
}

// A percentage of 0 shows as an empty field, not as a zero with decimals.
template<class R>
CampoLegato campoPercentuale(std::function<R &()> r, double R::*m)
{
    CampoLegato c;
    c.daRecord = [r, m] { return r().*m == 0 ? QString() : FormattaNumero(r().*m); };
    c.aRecord = [r, m](const QString &s) { r().*m = MyCdbl(s); };
    return c;
}

// Adds to a tie the names of the fields its value depends on, whose proposals may rewrite it in
// the record.
CampoLegato conFonti(CampoLegato c, QStringList fonti)
{
    c.fonti = std::move(fonti);
    return c;
}

} // namespace

// The ties name their sources by object name, so renaming a widget in the form means changing the
// strings here as well.
void frmMovimentiMagazzino::preparaLegame()
{
    m_legame = new LegameCampi(m_campi, this);
    using A = AltriDati;
    // Both functions capture the window and look the record up when called; the ties therefore
    // work on whatever header m_mov gives at that moment.
    const std::function<TMov &()> t = [this]() -> TMov & { return m_mov->testata(); };
    const std::function<A &()> a = [this]() -> A & { return m_altri; };
    // Check and proposals are optional: a field tied without them gets empty functions.
    const auto lega =
        [this](QWidget *w, CampoLegato c, std::function<bool()> verifica = {}, std::function<void()> proposte = {}) {
            c.verifica = std::move(verifica);
            c.proposte = std::move(proposte);
            m_legame->lega(w, std::move(c));
        };
    const QString causale = QStringLiteral("txtCodiceCausale");
    const QString cliente = QStringLiteral("txtCodiceCliente");
    const QString valuta = QStringLiteral("txtCodValuta");
    const QStringList controparte{causale, cliente};

    lega(ui->txtNumReg, campoIntero(t, &TMov::numero));
    // The check box travels as the text "1" or "0"; any text other than "1" is stored as not set.
    lega(ui->chkStorno, [t] {
        CampoLegato c;
        c.daRecord = [t] { return t().storno ? QStringLiteral("1") : QStringLiteral("0"); };
        c.aRecord = [t](const QString &s) { t().storno = s == QLatin1String("1"); };
        return c;
    }());
    lega(ui->txtDataRegistrazione, campoGiorno(t, &TMov::dataRegistrazione), [this] {
        return VerificaDataCampo(ui->txtDataRegistrazione);
    });
    lega(ui->txtDataDocumento, campoGiorno(t, &TMov::dataDocumento), [this] { return validaDataDocumento(); });
    lega(
        ui->txtCodiceCausale,
        campoTesto(t, &TMov::causale, true),
        [this] { return validaCausale(); },
        [this] {
            // The reason's kind of counterpart, price list and linked movement: what it does not use goes.
            const auto p = LeggiParametriCausaleMovimento(m_db, m_mov->testata().causale);
            // A reason that is not read leaves default parameters, not those of the reason before
            // it, so the lines below never act on stale ones.
            m_causale = p.value_or(ParametriCausaleMovimento());
            TestataMovimento &h = m_mov->testata();
            h.descrizioneCausale = m_causale.trovata ? m_causale.descrizione : QString();
            const QString &k = m_causale.controparte;
            // Only "C" and "F" are kept as the counterpart's type; any other kind leaves it empty,
            // and caricaAltriDati() then reads no counterpart.
            h.tipoCliFor = k == QLatin1String("C") || k == QLatin1String("F") ? k : QString();
            // With "N" the movement has no counterpart: a code entered under an earlier reason is
            // removed with its name.
            if (m_causale.controparte == QLatin1String("N")) {
                h.controparte.clear();
                h.ragioneSociale.clear();
            }
            // A price list is kept only under the proposed price "P", the same condition
            // proponiControparte() and caricaAltriDati() apply.
            if (m_causale.prezzoProposto != QLatin1String("P")) {
                m_altri.listino.clear();
                m_altri.descrizioneListino.clear();
            }
            if (!m_causale.movimentoCollegato)
                h.numeroMovimentoCollegato = 0;
        });
    lega(ui->txtDescrizioneCausale, conFonti(campoTesto(t, &TMov::descrizioneCausale), {causale}));
    lega(
        ui->txtDeposito,
        campoTesto(t, &TMov::deposito, true),
        [this] { return validaDeposito(); },
        [this] {
            const QString d = m_mov->testata().deposito;
            m_altri.descrizioneDeposito = d.isEmpty() ? QString() : GetDescrizioneDeposito(m_db, d);
        });
    lega(ui->txtDesDeposito, conFonti(campoTesto(a, &A::descrizioneDeposito), {QStringLiteral("txtDeposito")}));

    // The counterpart and what its record gives the rows.
    lega(
        ui->txtCodiceCliente,
        conFonti(campoTesto(t, &TMov::controparte, true), {causale}),
        [this] { return validaControparte(); },
        [this] { proponiControparte(); });
    lega(ui->txtRagioneSociale, conFonti(campoTesto(t, &TMov::ragioneSociale), controparte));
    // These fields are only shown from m_altri and have no check or proposals. They share one list
    // of sources; the price list number is in it for the list's description.
    for (const auto &[w, m] :
         std::initializer_list<std::pair<QLineEdit *, QString A::*>>{{ui->txtIndirizzo, &A::indirizzo},
                                                                     {ui->txtCap, &A::cap},
                                                                     {ui->txtLocalità, &A::localita},
                                                                     {ui->txtProvincia, &A::provincia},
                                                                     {ui->txtDescrizioneListino,
                                                                      &A::descrizioneListino}})
        lega(w, conFonti(campoTesto(a, m), controparte + QStringList{QStringLiteral("txtNumeroListino")}));
    // The list is proposed by the counterpart but can be typed over; its description is then
    // looked up from the code in m_altri.
    lega(
        ui->txtNumeroListino,
        conFonti(campoTesto(a, &A::listino, true), controparte),
        [this] { return validaListino(); },
        [this] {
            m_altri.descrizioneListino = m_altri.listino.isEmpty() ? QString()
                                                                   : GetDescrizioneListino(m_db, m_altri.listino);
        });
    lega(ui->txtScontoCliente, conFonti(campoPercentuale(a, &A::scontoCliente), controparte), [this] {
        return validaPercentuale(ui->txtScontoCliente, QStringLiteral(" - Sconto cliente"));
    });
    lega(ui->txtScontoCliente2, conFonti(campoPercentuale(a, &A::scontoCliente2), controparte), [this] {
        return validaPercentuale(ui->txtScontoCliente2, QStringLiteral(" - Sconto cliente"));
    });
    lega(ui->txtScontoPagamento, campoPercentuale(a, &A::scontoPagamento), [this] {
        return validaPercentuale(ui->txtScontoPagamento, QStringLiteral(" - Sconto pagamento"));
    });

    // Currency and rate: the counterpart's currency brings its rate; a rate typed stays.
    lega(
        ui->txtCodValuta,
        conFonti(campoTesto(t, &TMov::codiceValuta, true), {cliente}),
        [this] { return validaValuta(); },
        [this] { proponiValuta(); });
    lega(ui->txtDesValuta, conFonti(campoTesto(a, &A::descrizioneValuta), {cliente, valuta}));
    // A rate is never stored from here as 0: text that reads as 0 becomes 1, and a stored 0 is
    // shown as 1.
    lega(ui->txtCambio, [t, cliente, valuta] {
        CampoLegato c;
        c.daRecord = [t] { return FormattaCambio(t().cambio == 0 ? 1 : t().cambio); };
        c.aRecord = [t](const QString &s) {
            const double v = MyCdbl(s);
            t().cambio = v == 0 ? 1 : v;
        };
        c.fonti = {cliente, valuta};
        return c;
    }());

    lega(
        ui->txtCodCommesso,
        campoTesto(t, &TMov::commesso, true),
        [this] { return validaCommesso(); },
        [this] {
            // Cleared first, so that removing the code also removes the previous name.
            m_altri.ragioneCommesso.clear();
            if (!m_mov->testata().commesso.isEmpty())
                (void) LeggiAnagraficaComune(m_db, m_mov->testata().commesso, m_altri.ragioneCommesso);
        });
    lega(ui->txtRagCommesso, conFonti(campoTesto(a, &A::ragioneCommesso), {QStringLiteral("txtCodCommesso")}));
    lega(ui->txtNumeroDocumento, campoIntero(t, &TMov::numeroDocumento));
    // This check refuses nothing: it only puts the series back into the field in capitals.
    lega(ui->txtSerie, campoTesto(t, &TMov::serie, true), [this] {
        m_legame->normalizza(QStringLiteral("txtSerie"), ui->txtSerie->text().toUpper());
        return true;
    });
    lega(ui->txtTipoDocumento, campoTesto(t, &TMov::tipoDocumento, true));
    lega(ui->txtNote, campoTesto(t, &TMov::note));
    lega(ui->txtLibero1, campoTesto(t, &TMov::libero1));
    lega(ui->txtNumRegColl, conFonti(campoIntero(t, &TMov::numeroMovimentoCollegato), {causale}));
    // Expenses of zero show as an empty field, as the whole numbers and percentages do.
    lega(ui->txtSpese, [t] {
        CampoLegato c;
        c.daRecord = [t] { return t().spese.zero() ? QString() : FormattaImporto(t().spese); };
        c.aRecord = [t](const QString &s) { t().spese = MyCcur(s); };
        return c;
    }());

    m_legame->dopoModificaUtente = [this](const QString &nome) {
        // Neither the key nor the registration date is a change of the movement.
        if (nome != QLatin1String("txtNumReg") && nome != QLatin1String("txtDataRegistrazione"))
            segnaModificato();
    };
    // Runs after a source's proposals, when the record already holds the new values, and adjusts
    // the window itself to them.
    m_legame->dopoProposte = [this](const QString &fonte) {
        if (fonte == QLatin1String("txtCodiceCausale"))
            Setta_Operatività();
        // The counterpart counts here too, because its proposals bring its currency along.
        if (fonte == QLatin1String("txtCodValuta") || fonte == QLatin1String("txtCodiceCliente")) {
            const QString v = m_mov->testata().codiceValuta;
            if (v.isEmpty())
                ColoraControlliInattivi(ui->txtCambio);
            else
                ColoraControlliAttivi(ui->txtCambio);
            // Without a currency the amounts take the company's decimals, otherwise those of the
            // currency.
            ImpostaDecimaliValuta(this,
                                  v.isEmpty() ? Sessione::corrente().azienda.DecimaliImporti
                                              : GetDecimaliValuta(m_db, v));
        }
    };
}

// What the header shows beside the stored movement: the counterpart's record as it is now
// (address, price list and discounts for new rows; the rows keep what they were stored with)
// and the descriptions.
void frmMovimentiMagazzino::caricaAltriDati()
{
    const TestataMovimento &t = m_mov->testata();
    // Starting from an empty record keeps the previous movement's address, list and discounts from
    // showing beside this one.
    m_altri = AltriDati();
    if (!t.controparte.isEmpty() && !t.tipoCliFor.isEmpty()) {
        ControparteMovimento c;
        if (LeggiControparteMovimento(m_db, t.tipoCliFor, t.controparte, c) == EsitoLettura::Trovato) {
            m_altri.indirizzo = c.indirizzo;
            m_altri.cap = c.cap;
            m_altri.localita = c.localita;
            m_altri.provincia = c.provincia;
            // Relies on m_causale already holding the parameters of this movement's reason.
            if (m_causale.prezzoProposto == QLatin1String("P")) {
                m_altri.listino = c.listino;
                m_altri.descrizioneListino = c.descrizioneListino;
            }
            m_altri.scontoCliente = c.sconto1;
            m_altri.scontoCliente2 = c.sconto2;
        }
    }
    m_altri.descrizioneValuta = t.codiceValuta.isEmpty() ? QString() : GetDescrizioneValuta(m_db, t.codiceValuta);
    if (!t.commesso.isEmpty())
        (void) LeggiAnagraficaComune(m_db, t.commesso, m_altri.ragioneCommesso);
    m_altri.descrizioneDeposito = t.deposito.isEmpty() ? QString() : GetDescrizioneDeposito(m_db, t.deposito);
}

// Works on the record, not on the widgets. An empty code clears the name and address only; price
// list, discounts and currency are left alone.
void frmMovimentiMagazzino::proponiControparte()
{
    TestataMovimento &t = m_mov->testata();
    if (t.controparte.isEmpty()) {
        t.ragioneSociale.clear();
        m_altri.indirizzo.clear();
        m_altri.cap.clear();
        m_altri.localita.clear();
        m_altri.provincia.clear();
        return;
    }
    ControparteMovimento c;
    // The archive is chosen from the reason's parameters: "F" reads a supplier, anything else a
    // customer.
    const bool fornitore = m_causale.controparte == QLatin1String("F");
    // When the record is not found nothing is changed, so the values already in the header remain.
    if (LeggiControparteMovimento(m_db, fornitore ? QStringLiteral("F") : QStringLiteral("C"), t.controparte, c)
        != EsitoLettura::Trovato)
        return;
    t.ragioneSociale = c.ragioneSociale;
    m_altri.indirizzo = c.indirizzo;
    m_altri.cap = c.cap;
    m_altri.localita = c.localita;
    m_altri.provincia = c.provincia;
    const bool listino = m_causale.prezzoProposto == QLatin1String("P");
    m_altri.listino = listino ? c.listino : QString();
    m_altri.descrizioneListino = listino ? c.descrizioneListino : QString();
    m_altri.scontoCliente = c.sconto1;
    m_altri.scontoCliente2 = c.sconto2;
    // The counterpart's currency replaces the present one even when it is empty; proponiValuta()
    // must follow, since it pads the code and brings description and rate into line, with a rate
    // of 1 for no currency.
    t.codiceValuta = c.codiceValuta;
    proponiValuta();
}

// The currency's description and stored rate (1 without a currency).
void frmMovimentiMagazzino::proponiValuta()
{
    TestataMovimento &t = m_mov->testata();
    t.codiceValuta = t.codiceValuta.trimmed();
    // Codes are padded to two characters, "1" becoming "01", while longer ones stay whole. The
    // emptiness test comes first because padding an empty code would give "00".
    if (!t.codiceValuta.isEmpty())
        t.codiceValuta = t.codiceValuta.rightJustified(2, QLatin1Char('0'));
    if (t.codiceValuta.isEmpty()) {
        m_altri.descrizioneValuta.clear();
        t.cambio = 1;
        return;
    }
    m_altri.descrizioneValuta = GetDescrizioneValuta(m_db, t.codiceValuta);
    const double cambio = GetCambioValuta(m_db, t.codiceValuta);
    // A rate of 0 from the archive counts as 1, the same rule the rate field follows.
    t.cambio = cambio == 0 ? 1 : cambio;
}
