/*
 * Binds the header fields of the sales document window to the members of the document's header.
 * Small builders pair a member with two conversions, daRecord from header to text and aRecord from
 * text to header; preparaLegame adds a check, proposals and the names of the source fields whose
 * change proposes this one. Checks that go through verificaCodice try the code on a copy of the
 * header, while proposals write to the real one held by m_doc. After proposals mostraDerivati
 * refreshes what has no bound field. m_campi and the form's widgets must exist before
 * preparaLegame runs.
 */
#include "documents/frmDocumentiVendita.h"
#include "ui_frmDocumentiVendita.h"

#include "controls/ConversioniCampi.h"
#include "controls/VerificaDate.h"
#include "controls/ui/BoxNumerico.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/LegameCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercheTabelle.h"
#include "documents/AltriDatiTestata.h"
#include "documents/DocumentoVendita.h"
#include "documents/ScadenzeDocumento.h"
#include "lookup/ui/RicercaDaCampo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <tuple>
#include <utility>

namespace {

using TDoc = TestataDocumento;
using CampoLegato = LegameCampi::Campo;
using AccessoTestata = std::function<TDoc &()>;

// The formats of the header's members as their fields show them.
CampoLegato campoTesto(AccessoTestata t, QString TDoc::*m)
{
    // The accessor t is captured, not the header itself, so a read or write reaches the header
    // m_doc holds at that moment. The text passes unchanged both ways, blanks included.
    CampoLegato c;
    c.daRecord = [t, m] { return t().*m; };
    c.aRecord = [t, m](const QString &s) { t().*m = s; };
    return c;
}

CampoLegato campoCodice(AccessoTestata t, QString TDoc::*m, bool maiuscolo = false)
{
    CampoLegato c;
    c.daRecord = [t, m] { return t().*m; };
    // Trimming and capitals apply to what goes into the header, not to what is read from it: with
    // maiuscolo, " a1 " is stored as "A1".
    c.aRecord = [t, m, maiuscolo](const QString &s) { t().*m = maiuscolo ? s.trimmed().toUpper() : s.trimmed(); };
    return c;
}

CampoLegato campoGiorno(AccessoTestata t, QDate TDoc::*m)
{
    CampoLegato c;
    c.daRecord = [t, m] { return TestoData(t().*m); };
    // No check is made here; a date field that needs one is bound with dataValida as its verifica.
    c.aRecord = [t, m](const QString &s) { t().*m = VerificaDate::leggiData(s); };
    return c;
}

CampoLegato campoIntero(AccessoTestata t, qint64 TDoc::*m)
{
    CampoLegato c;
    // Zero and an empty field stand for each other: 0 shows as no text, and toLongLong turns an
    // empty text, or one that is not a number, back into 0.
    c.daRecord = [t, m] { return t().*m == 0 ? QString() : QString::number(t().*m); };
    c.aRecord = [t, m](const QString &s) { t().*m = s.trimmed().toLongLong(); };
    return c;
}

// Percentages and the totals of packages, weights and volume: empty for 0.
CampoLegato campoNumero(AccessoTestata t, double TDoc::*m, int decimali = -1)
{
    CampoLegato c;
    c.daRecord = [t, m, decimali] {
        const double v = t().*m;
        // A negative decimali leaves the format to FormattaNumero's default; 0 is a real choice of
        // no decimals, used for the packages.
        return v == 0 ? QString() : decimali < 0 ? FormattaNumero(v) : FormattaNumero(v, decimali);
    };
    c.aRecord = [t, m](const QString &s) { t().*m = MyCdbl(s); };
    return c;
}

// An amount of the document's currency; zero shows as an empty box.
CampoLegato campoImporto(AccessoTestata t, Valuta TDoc::*m)
{
    CampoLegato c;
    c.daRecord = [t, m] {
        const Valuta v = t().*m;
        // The currency is read from the header at each display, so after a change of currency the
        // same amount comes out in the new one's format.
        return v.zero() ? QString() : FormattaImporto(v, t().valuta);
    };
    c.aRecord = [t, m](const QString &s) { t().*m = MyCcur(s); };
    return c;
}

CampoLegato campoSegno(AccessoTestata t, bool TDoc::*m)
{
    CampoLegato c;
    c.daRecord = [t, m] { return t().*m ? QStringLiteral("1") : QStringLiteral("0"); };
    // Only the exact text "1" counts as ticked, the same text daRecord gives for true; anything
    // else stores false.
    c.aRecord = [t, m](const QString &s) { t().*m = s == QLatin1String("1"); };
    return c;
}

CampoLegato conFonti(CampoLegato c, QStringList fonti)
{
    c.fonti = std::move(fonti);
    return c;
}

} // namespace

// Every header field: its member of the engine's header, its format, its check, what its change
// proposes and which changes propose it.
void frmDocumentiVendita::preparaLegame()
{
    m_legame = new LegameCampi(m_campi, this);
    // The written return type matters: without it the lambda would return a copy of the header,
    // not the header to write into.
    const AccessoTestata t = [this]() -> TDoc & { return m_doc->testata(); };
    const auto lega =
        [this](QWidget *w, CampoLegato c, std::function<bool()> verifica = {}, std::function<void()> proposte = {}) {
            c.verifica = std::move(verifica);
            c.proposte = std::move(proposte);
            m_legame->lega(w, std::move(c));
        };
    // Sources are given by object name, so these texts must match the widget names in the form; a
    // widget renamed there has to be renamed here too.
    const QString causale = QStringLiteral("txtCodiceCausale");
    const QString cliente = QStringLiteral("txtCodiceCliente");
    const QString pagamento = QStringLiteral("txtCodicePagamento");
    const QString listino = QStringLiteral("txtNumeroListino");
    const QString valuta = QStringLiteral("txtCodValuta");
    // The causal stands beside the customer because it is itself a source of txtCodiceCliente: a
    // new causal can bring another counterpart, and with it the fields that depend on it.
    const QStringList controparte{causale, cliente};
    // Adds to the two common sources: piu({pagamento}) gives txtCodiceCausale, txtCodiceCliente
    // and txtCodicePagamento. controparte is captured by reference, which holds because piu is
    // used only while this method runs.
    const auto piu = [&controparte](std::initializer_list<QString> altre) {
        QStringList l = controparte;
        for (const QString &a : altre)
            l << a;
        return l;
    };
    const auto dataValida = [](QWidget *w) { return [w] { return VerificaDataCampo(w); }; };

    // Key fields: the window proposes them, the user types them.
    lega(ui->txtSerie, campoCodice(t, &TDoc::serie, true), [this] {
        // Puts the field itself in capitals, as aRecord does for the header, so the two agree;
        // this check never refuses.
        m_legame->normalizza(QStringLiteral("txtSerie"), ui->txtSerie->text().toUpper());
        return true;
    });
    lega(ui->txtNumeroDoc, campoIntero(t, &TDoc::numero));
    lega(ui->txtDataDoc, campoGiorno(t, &TDoc::data), dataValida(ui->txtDataDoc));
    lega(
        ui->txtCodiceCausale,
        campoCodice(t, &TDoc::causale),
        [this] { return validaCausale(); },
        [this] {
            // The causal is taken from the header, so the field's text must be in there before the
            // proposals run. The two descriptions have no bound field of their own and wait in
            // members for mostraDerivati.
            const EsitoCausale e = m_doc->applicaCausale(m_doc->testata().causale);
            m_desDeposito = e.descrizioneDeposito;
            m_desCauContabile = e.descrizioneCausaleContabile;
        });
    lega(ui->txtDescrizioneCausale, conFonti(campoTesto(t, &TDoc::descrizioneCausale), {causale}));
    lega(ui->txtDeposito, conFonti(campoCodice(t, &TDoc::deposito), {causale}), [this] { return validaDeposito(); });
    lega(ui->cmbStatoDoc, [&t] {
        CampoLegato c;
        // Reading is held to 0..2, so a stored 5 shows as 2; writing only raises negatives to 0,
        // and a text that is not a number becomes 0.
        c.daRecord = [t] { return QString::number(qBound(0, t().emessaFattura, 2)); };
        c.aRecord = [t](const QString &s) { t().emessaFattura = qMax(0, s.toInt()); };
        c.fonti = {QStringLiteral("txtCodiceCausale")};
        return c;
    }());

    // The counterpart and what its master brings.
    lega(
        ui->txtCodiceCliente,
        conFonti(campoCodice(t, &TDoc::controparte), {causale}),
        [this] { return validaControparte(); },
        [this] { proponiControparte(); });
    for (const auto &[w, m] :
         std::initializer_list<std::pair<QLineEdit *, QString TDoc::*>>{{ui->txtRagioneSociale, &TDoc::ragioneSociale},
                                                                        {ui->txtIndirizzo, &TDoc::indirizzo},
                                                                        {ui->txtCap, &TDoc::cap},
                                                                        {ui->txtLocalità, &TDoc::localita},
                                                                        {ui->txtProvincia, &TDoc::provincia},
                                                                        {ui->txtPI, &TDoc::partitaIva},
                                                                        {ui->txtCF, &TDoc::codiceFiscale},
                                                                        {ui->txtAnnota, &TDoc::annotazioni}})
        lega(w, conFonti(campoTesto(t, m), controparte));
    lega(ui->txtScontoCliente, conFonti(campoNumero(t, &TDoc::scontoCliente), controparte));
    lega(ui->txtScontoCliente2, conFonti(campoNumero(t, &TDoc::scontoCliente2), controparte));
    lega(ui->chkAddebitoBolli, conFonti(campoSegno(t, &TDoc::addebitoBolli), controparte));
    lega(ui->chkScorporoIva, conFonti(campoSegno(t, &TDoc::scorporoIva), controparte));
    lega(ui->chkFattRiep, conFonti(campoSegno(t, &TDoc::fatturaRiepilogativa), controparte));

    // Destination and mailing address.
    for (const bool recapito : {false, true}) {
        // The loop binds the same set twice, first for the destination and then for the mailing
        // address; recapito is captured by value, so each lambda keeps its own turn.
        QLineEdit *campo = recapito ? ui->txtCodRec : ui->txtCodDest;
        const QString nome = campo->objectName();
        lega(
            campo,
            conFonti(campoCodice(t, recapito ? &TDoc::codiceRecapito : &TDoc::codiceDestinazione), controparte),
            [this, campo, recapito] {
                return verificaCodice(
                    campo,
                    [this, recapito](TDoc &c) {
                        // Check and proposals use the same function, here on the copy c and
                        // further down on the real header. NonTrovato is the one outcome refused.
                        return ApplicaDestinazioneTestata(m_db, didascalia(), c, recapito)
                               != EsitoCodiceTestata::NonTrovato;
                    },
                    [recapito](const TDoc &c) { return recapito ? c.codiceRecapito : c.codiceDestinazione; });
            },
            [this, recapito] { (void) ApplicaDestinazioneTestata(m_db, didascalia(), m_doc->testata(), recapito); });
        const std::pair<QLineEdit *, QString TDoc::*> indirizzi[]
            = {{recapito ? ui->txtIndirizzoRec : ui->txtIndirizzoDest,
                recapito ? &TDoc::indirizzoRecapito : &TDoc::indirizzoDestinazione},
               {recapito ? ui->txtCapRec : ui->txtCapDest, recapito ? &TDoc::capRecapito : &TDoc::capDestinazione},
               {recapito ? ui->txtLocalitàRec : ui->txtLocalitàDest,
                recapito ? &TDoc::localitaRecapito : &TDoc::localitaDestinazione},
               {recapito ? ui->txtProvinciaRec : ui->txtProvinciaDest,
                recapito ? &TDoc::provinciaRecapito : &TDoc::provinciaDestinazione}};
        // The address follows its own code as well as the causal and the counterpart: for the
        // destination the sources are txtCodiceCausale, txtCodiceCliente and txtCodDest.
        for (const auto &[w, m] : indirizzi)
            lega(w, conFonti(campoTesto(t, m), piu({nome})));
    }

    // Payment terms, their proposals, bank and agency.
    lega(
        ui->txtCodicePagamento,
        conFonti(campoCodice(t, &TDoc::codicePagamento), controparte),
        [this] { return txtCodicePagamento_Validate(); },
        [this] { proponiPagamento(); });
    lega(ui->txtDesPagamento, conFonti(campoTesto(t, &TDoc::descrizionePagamento), piu({pagamento})));
    lega(ui->txtScontoPagamento, conFonti(campoNumero(t, &TDoc::scontoPagamento), piu({pagamento})));
    // Charging the expenses, or another rate, proposes the terms' expenses again, nothing else.
    lega(ui->txtSpeseDiIncasso,
         conFonti(campoImporto(t, &TDoc::speseIncasso),
                  piu({pagamento, QStringLiteral("chkAddebitoSpese"), QStringLiteral("txtCambio")})));
    lega(ui->chkAddebitoSpese, conFonti(campoSegno(t, &TDoc::addebitoSpese), controparte), {}, [this] {
        proponiPagamento();
    });
    lega(ui->txtInizioScadenza,
         conFonti(campoGiorno(t, &TDoc::dataDiversaInizio), piu({pagamento})),
         dataValida(ui->txtInizioScadenza));
    lega(
        ui->txtCodiceBanca,
        conFonti(campoCodice(t, &TDoc::codiceBanca), controparte),
        [this] { return validaBanca(); },
        [this] {
            TestataDocumento &h = m_doc->testata();
            // An agency is read by bank and agency code together, so clearing the bank also clears
            // the agency and both descriptions.
            if (h.codiceBanca.isEmpty()) {
                h.descrizioneBanca.clear();
                h.codiceAgenzia.clear();
                h.descrizioneAgenzia.clear();
                return;
            }
            (void) LeggiBancaDocumento(m_db, h.codiceBanca, QStringLiteral(" "), h.descrizioneBanca);
            // The bank lookup answered the agency too.
            if (auto agenzia = std::exchange(m_agenziaRicercata, std::nullopt)) {
                // std::exchange emptied m_agenziaRicercata while reading it, so one lookup's
                // answer serves one change only. An agency that is present but empty still
                // replaces the old one and clears its description; with no lookup the agency is
                // not touched here.
                h.codiceAgenzia = *agenzia;
                h.descrizioneAgenzia.clear();
                if (!agenzia->isEmpty())
                    (void) LeggiBancaDocumento(m_db, h.codiceBanca, *agenzia, h.descrizioneAgenzia);
            }
        });
    lega(ui->txtDescrizioneBanca,
         conFonti(campoTesto(t, &TDoc::descrizioneBanca), piu({QStringLiteral("txtCodiceBanca")})));
    lega(
        ui->txtCodiceAgenzia,
        conFonti(campoCodice(t, &TDoc::codiceAgenzia), piu({QStringLiteral("txtCodiceBanca")})),
        [this] { return validaAgenzia(); },
        [this] {
            TestataDocumento &h = m_doc->testata();
            h.descrizioneAgenzia.clear();
            if (!h.codiceAgenzia.isEmpty())
                (void) LeggiBancaDocumento(m_db, h.codiceBanca, h.codiceAgenzia, h.descrizioneAgenzia);
        });
    lega(ui->txtDescrizioneAgenzia,
         conFonti(campoTesto(t, &TDoc::descrizioneAgenzia),
                  piu({QStringLiteral("txtCodiceBanca"), QStringLiteral("txtCodiceAgenzia")})));
    lega(ui->txtScadenze, campoTesto(t, &TDoc::scadenze));

    // Price list, currency and rate.
    lega(
        ui->txtNumeroListino,
        conFonti(campoCodice(t, &TDoc::listino), controparte),
        [this] {
            return verificaCodice(
                ui->txtNumeroListino,
                [this](TDoc &c) {
                    return ApplicaListinoTestata(m_db, didascalia(), c) != EsitoCodiceTestata::NonTrovato;
                },
                [](const TDoc &c) { return c.listino; });
        },
        [this] {
            TestataDocumento &h = m_doc->testata();
            // Goes on only with a price list really found: otherwise no currency is taken from it
            // and the focus is not moved.
            if (ApplicaListinoTestata(m_db, didascalia(), h) != EsitoCodiceTestata::Trovato)
                return;
            // A price list brings its own currency, which is why txtCodValuta and txtCambio name
            // the price list among their sources.
            ApplicaValutaListinoTestata(m_db, h, GetValutaListino(m_db, h.listino));
            fuocoSulCambio();
        });
    lega(ui->txtDescrizioneListino, conFonti(campoTesto(t, &TDoc::descrizioneListino), piu({listino})));
    lega(
        ui->txtCodValuta,
        conFonti(campoCodice(t, &TDoc::valuta), piu({listino})),
        [this] {
            return verificaCodice(
                ui->txtCodValuta,
                [this](TDoc &c) {
                    return ApplicaValutaTestata(m_db, didascalia(), c) != EsitoCodiceTestata::NonTrovato;
                },
                [](const TDoc &c) { return c.valuta; });
        },
        [this] {
            if (ApplicaValutaTestata(m_db, didascalia(), m_doc->testata()) == EsitoCodiceTestata::Trovato)
                fuocoSulCambio();
        });
    lega(ui->txtDesValuta, conFonti(campoTesto(t, &TDoc::descrizioneValuta), piu({listino, valuta})));
    lega(
        ui->txtCambio,
        [&] {
            CampoLegato c;
            // A rate of 0 shows as 1, so a header without a rate displays the neutral one.
            c.daRecord = [t] { return FormattaCambio(t().cambio == 0 ? 1 : t().cambio); };
            c.aRecord = [t](const QString &s) { t().cambio = CambioDaTesto(s); };
            c.fonti = piu({listino, valuta});
            return c;
        }(),
        [this] {
            // Rewrites the typed rate in the same format daRecord uses, so the field looks the
            // same however it was filled. proponiPagamento follows because the collection expenses
            // name txtCambio among their sources.
            m_legame->normalizza(QStringLiteral("txtCambio"), FormattaCambio(CambioDaTesto(ui->txtCambio->Text())));
            return true;
        },
        [this] { proponiPagamento(); });

    // The counterpart's VAT code, language, accounting causal, zone, clerk.
    lega(ui->txtCodiceIvaCliente, conFonti(campoCodice(t, &TDoc::codiceIvaCliente), controparte), [this] {
        return verificaCodice(
            ui->txtCodiceIvaCliente,
            [this](TDoc &c) {
                return ApplicaCodiceIvaClienteTestata(m_db, didascalia(), c) != EsitoCodiceTestata::NonTrovato;
            },
            [](const TDoc &c) { return c.codiceIvaCliente; });
    });
    lega(
        ui->txtLingua,
        [&] {
            CampoLegato c;
            // The header keeps the language as a double; going through qint64 shows 1 as "1",
            // without decimals.
            c.daRecord = [t] { return QString::number(qint64(t().lingua)); };
            c.aRecord = [t](const QString &s) { t().lingua = double(s.trimmed().toLongLong()); };
            c.fonti = controparte;
            return c;
        }(),
        [this] {
            // An empty or non-numeric language becomes "0", the same text daRecord gives for a
            // header value of 0.
            m_legame->normalizza(QStringLiteral("txtLingua"),
                                 QString::number(ui->txtLingua->text().trimmed().toLongLong()));
            ui->txtDesLingua->setText(GetDescrizioneLingua(m_db, ui->txtLingua->text()));
            return true;
        });
    lega(ui->txtCodCauContabile, conFonti(campoCodice(t, &TDoc::causaleContabile), {causale}), [this] {
        // Done without verificaCodice because ApplicaCausaleContabileTestata also answers a
        // description. The attempt runs on a copy, and the code as rewritten there goes into the
        // field even when it is refused.
        TestataDocumento c = m_doc->documento().testata;
        QString descrizione;
        const bool trovata = ApplicaCausaleContabileTestata(m_db, c, descrizione) != EsitoCodiceTestata::NonTrovato;
        m_legame->normalizza(QStringLiteral("txtCodCauContabile"), c.causaleContabile);
        if (!trovata)
            return false;
        // Kept in the member too, since mostraDerivati writes the field from there and would
        // otherwise bring the old description back.
        m_desCauContabile = descrizione;
        ui->txtDesCauContabile->setText(descrizione);
        return true;
    });
    lega(
        ui->txtCodiceZona,
        conFonti(campoCodice(t, &TDoc::codiceZona), controparte),
        [this] {
            return verificaCodice(
                ui->txtCodiceZona,
                [this](TDoc &c) { return ApplicaZonaTestata(m_db, didascalia(), c) != EsitoCodiceTestata::NonTrovato; },
                [](const TDoc &c) { return c.codiceZona; });
        },
        [this] {
            TestataDocumento &h = m_doc->testata();
            // A zone chosen in the lookup came with its subzone, or none.
            const bool daRicerca = std::exchange(m_zonaDaRicerca, false);
            // Set aside before ApplicaZonaTestata works on this header, then put back and applied
            // under the new zone. The flag is reset as it is read, so a zone typed later does not
            // keep a subzone this way.
            const QString sottozona = h.codiceSottozona;
            if (ApplicaZonaTestata(m_db, didascalia(), h) == EsitoCodiceTestata::Trovato && daRicerca) {
                h.codiceSottozona = sottozona;
                (void) ApplicaSottozonaTestata(m_db, didascalia(), h);
            }
        });
    lega(ui->txtDescrizioneZona,
         conFonti(campoTesto(t, &TDoc::descrizioneZona), piu({QStringLiteral("txtCodiceZona")})));
    lega(
        ui->txtCodiceSottozona,
        conFonti(campoCodice(t, &TDoc::codiceSottozona), piu({QStringLiteral("txtCodiceZona")})),
        [this] {
            return verificaCodice(
                ui->txtCodiceSottozona,
                [this](TDoc &c) {
                    return ApplicaSottozonaTestata(m_db, didascalia(), c) != EsitoCodiceTestata::NonTrovato;
                },
                [](const TDoc &c) { return c.codiceSottozona; });
        },
        [this] { (void) ApplicaSottozonaTestata(m_db, didascalia(), m_doc->testata()); });
    lega(ui->txtDescrizioneSottozona,
         conFonti(campoTesto(t, &TDoc::descrizioneSottozona),
                  piu({QStringLiteral("txtCodiceZona"), QStringLiteral("txtCodiceSottozona")})));
    // The clerk names no source: a new causal or counterpart does not propose another one.
    lega(
        ui->txtCodCommesso,
        campoCodice(t, &TDoc::commesso),
        [this] {
            return verificaCodice(
                ui->txtCodCommesso,
                [this](TDoc &c) {
                    return ApplicaCommessoTestata(m_db, didascalia(), c) != EsitoCodiceTestata::NonTrovato;
                },
                [](const TDoc &c) { return c.commesso; });
        },
        [this] { (void) ApplicaCommessoTestata(m_db, didascalia(), m_doc->testata()); });
    lega(ui->txtRagCommesso, conFonti(campoTesto(t, &TDoc::ragioneCommesso), {QStringLiteral("txtCodCommesso")}));

    // The referred DDT (the expected fulfilment on orders, commitments and quotes), the
    // counterpart's document, VAT date.
    lega(ui->txtDataDDT, campoGiorno(t, &TDoc::dataDDT), dataValida(ui->txtDataDDT));
    lega(ui->txtNumeroDDT, campoIntero(t, &TDoc::numeroDDT));
    lega(ui->txtSerieDDT, campoCodice(t, &TDoc::serieDDT, true), [this] {
        m_legame->normalizza(QStringLiteral("txtSerieDDT"), ui->txtSerieDDT->text().toUpper());
        return true;
    });
    lega(ui->txtDataDocCon, campoGiorno(t, &TDoc::dataDocControparte), dataValida(ui->txtDataDocCon));
    // Bound as text rather than as a number, so "12/A" is kept as typed.
    lega(ui->txtNumeroDocCon, campoTesto(t, &TDoc::numeroDocControparte));
    lega(ui->txtCompetenzaIVA, campoGiorno(t, &TDoc::dataCompetenzaIva), dataValida(ui->txtCompetenzaIVA));

    // Footer amounts.
    for (const auto &[w, m] :
         std::initializer_list<std::pair<BoxNumerico *, Valuta TDoc::*>>{{ui->txtSpeseDiTrasporto,
                                                                          &TDoc::speseTrasporto},
                                                                         {ui->txtSpeseAccessorie,
                                                                          &TDoc::speseAccessorie},
                                                                         {ui->txtSpeseVarie, &TDoc::speseVarie},
                                                                         {ui->txtAcconto, &TDoc::acconto},
                                                                         {ui->txtAcconto2, &TDoc::acconto2},
                                                                         {ui->txtAbbuono, &TDoc::abbuono}})
        lega(w, campoImporto(t, m));
    lega(ui->txtRif, campoTesto(t, &TDoc::riferimenti));
    lega(ui->txtNoteAggiuntive, campoTesto(t, &TDoc::noteAggiuntive));

    // Transport codes with their descriptions, packages and totals, departure.
    for (QLineEdit *campo :
         {ui->txtCodAspettoBeni, ui->txtCodCausale, ui->txtCodPorto, ui->txtCodMezzo, ui->txtCodVettore}) {
        // The last branch takes whatever is not one of the first four, so a code added to the loop
        // needs its own branch here or it would be written into codVettore.
        QString TDoc::*membro = campo == ui->txtCodAspettoBeni ? &TDoc::codAspettoBeni
                                : campo == ui->txtCodCausale   ? &TDoc::codCausaleTrasporto
                                : campo == ui->txtCodPorto     ? &TDoc::codPorto
                                : campo == ui->txtCodMezzo     ? &TDoc::codMezzo
                                                               : &TDoc::codVettore;
        lega(
            campo,
            conFonti(campoCodice(t, membro), controparte),
            [this, campo] { return validaCodiceTrasporto(campo); },
            [this, campo] { proponiCodiceTrasporto(campo); });
    }
    // Each description follows the causal, the counterpart and its own code. The names are plain
    // ASCII, which is what makes fromLatin1 enough.
    for (const auto &[w, m, fonte] : std::initializer_list<std::tuple<QLineEdit *, QString TDoc::*, const char *>>{
             {ui->txtDesAspettoBeni, &TDoc::desAspettoBeni, "txtCodAspettoBeni"},
             {ui->txtDesCausale, &TDoc::desCausaleTrasporto, "txtCodCausale"},
             {ui->txtDesPorto, &TDoc::desPorto, "txtCodPorto"},
             {ui->txtDesMezzo, &TDoc::desMezzo, "txtCodMezzo"},
             {ui->txtRagVettore, &TDoc::ragVettore, "txtCodVettore"}})
        lega(w, conFonti(campoTesto(t, m), piu({QString::fromLatin1(fonte)})));
    lega(ui->txtFlagMezzo, [&] {
        CampoLegato c;
        // Empty needs both a blank transport code and a flag of 0; with a code present, 0 is a
        // real value and shows as "0".
        c.daRecord = [t] {
            return t().codMezzo.trimmed().isEmpty() && t().mezzoTrasporto == 0
                       ? QString()
                       : QString::number(qRound(t().mezzoTrasporto));
        };
        c.aRecord = [t](const QString &s) { t().mezzoTrasporto = MyCdbl(s); };
        c.fonti = piu({QStringLiteral("txtCodMezzo")});
        return c;
    }());
    lega(ui->txtNumColli, campoNumero(t, &TDoc::numeroColli, 0));
    lega(ui->txtPesoLordo, campoNumero(t, &TDoc::pesoLordo, 3));
    lega(ui->txtPesoNetto, campoNumero(t, &TDoc::pesoNetto, 3));
    lega(ui->txtVolume, campoNumero(t, &TDoc::volume, 3));
    lega(ui->txtDataRif, campoGiorno(t, &TDoc::dataPartenza), dataValida(ui->txtDataRif));
    lega(
        ui->txtOraRif,
        [&] {
            CampoLegato c;
            QLineEdit *ora = ui->txtOraRif;
            // The masked box shows "__.__" when empty; its text then is the bare separator.
            c.testo = [ora] { return ora->displayText(); };
            c.scrivi = [ora](const QString &s) { ora->setText(s); };
            c.daRecord = [t] {
                // An invalid QTime means no hour; half past nine shows as "09.30", the same
                // pattern aRecord reads back.
                return t().oraPartenza.isValid() ? t().oraPartenza.toString(QStringLiteral("hh.mm")) : QString();
            };
            c.aRecord = [t](const QString &s) {
                // VerificaOra gets a copy because s is const and the check may rewrite its text.
                // The empty mask is sorted out first; it and a refused hour both store an invalid
                // QTime, that is no departure hour.
                QString o = s;
                t().oraPartenza = o != VerificaDate::MascheraVuotaOra && VerificaDate::VerificaOra(o)
                                      ? QTime::fromString(o, QStringLiteral("hh.mm"))
                                      : QTime();
            };
            return c;
        }(),
        [this] {
            QString ora = ui->txtOraRif->displayText();
            if (!VerificaDate::VerificaOra(ora)) {
                avvisi().beep();
                return false;
            }
            // Written back only when the check changed the text; an empty mask is left alone
            // instead of being set as if it were an hour.
            if (ora != VerificaDate::MascheraVuotaOra && ora != ui->txtOraRif->text())
                m_legame->normalizza(QStringLiteral("txtOraRif"), ora);
            return true;
        });

    // Agents and their brackets.
    for (const bool sub : {false, true}) {
        // First pass the agent, second the subagent; both share validaAgente and proponiAgente,
        // told apart by sub, and each name follows its own code.
        QLineEdit *campo = sub ? ui->txtCodSubagente : ui->txtCodAgente;
        lega(
            campo,
            conFonti(campoCodice(t, sub ? &TDoc::subagente : &TDoc::agente), controparte),
            [this, sub] { return validaAgente(sub); },
            [this, sub] { proponiAgente(sub); });
        lega(sub ? ui->txtRagSubagente : ui->txtRagAgente,
             conFonti(campoTesto(t, sub ? &TDoc::ragioneSubagente : &TDoc::ragioneAgente), piu({campo->objectName()})));
    }
    lega(ui->txtScaglioneProvv, conFonti(campoCodice(t, &TDoc::scaglioneProvvigioni), controparte));
    lega(ui->txtScaglioneSubagente,
         conFonti(campoCodice(t, &TDoc::scaglioneSubagente), piu({QStringLiteral("txtCodSubagente")})));

    // Ticking the charge of the expenses proposes them at once.
    connect(ui->chkAddebitoSpese, &QCheckBox::clicked, this, [this] {
        // clicked comes from the user's click and not from setChecked, so filling the box from the
        // header starts no proposal here. Outside the data state the click proposes nothing.
        if (inStatoDati())
            (void) m_legame->verificaEAccetta(QStringLiteral("chkAddebitoSpese"));
    });
    // Series and number do not mark the document as changed either, and outside the data state no
    // field does.
    m_legame->dopoModificaUtente = [this](const QString &nome) {
        // The causal alone is no change of the document.
        if (nome != QLatin1String("txtCodiceCausale") && nome != QLatin1String("txtSerie")
            && nome != QLatin1String("txtNumeroDoc") && inStatoDati())
            segnaModificato();
    };
    // Proposals may change the header beyond the bound fields, so the derived ones are redrawn
    // whichever field started them.
    m_legame->dopoProposte = [this](const QString &) { mostraDerivati(); };
}

// What the window shows beside the bound fields, from the header: the counterpart's kind, the
// descriptions the archives give, the currency's lock, decimals and rate look, the terms' own
// start date, the credit and the totals.
void frmDocumentiVendita::mostraDerivati()
{
    const TestataDocumento &t = m_doc->documento().testata;
    ui->lblCliFo->setText(t.tipoCliFor.trimmed() == QLatin1String("F") ? QStringLiteral("For&nitore")
                                                                       : QStringLiteral("C&liente"));
    ui->txtDesDeposito->setText(m_desDeposito);
    ui->txtDesCauContabile->setText(m_desCauContabile);
    // This is the currency of the price list, which may differ from the document's own in
    // t.valuta; no price list means no symbol.
    const QString valutaListino = t.listino.trimmed().isEmpty() ? QString() : GetValutaListino(m_db, t.listino);
    ui->txtValListino->setText(valutaListino.isEmpty() ? QString() : GetSimboloValuta(m_db, valutaListino));
    ui->txtDesLingua->setText(GetDescrizioneLingua(m_db, QString::number(qint64(t.lingua))));
    decimaliValuta();
    sfondoCambio();
    bloccoValutaListino();
    // p is filled by LeggiPagamentoDocumento, so dataDiversa can be asked only after the reading
    // has answered Trovato; the order of the && also spares a query for blank terms.
    PagamentoDocumento p;
    abilitaInizioScadenza(!t.codicePagamento.trimmed().isEmpty()
                          && LeggiPagamentoDocumento(m_db, t.codicePagamento, p) == EsitoCodiceDocumento::Trovato
                          && p.dataDiversa());
    mostraFido();
    // Outside the data state the totals are shown as the document already holds them, without
    // recalculating.
    if (inStatoDati())
        (void) m_doc->calcolaTotali();
    mostraTotali();
}

// Applies the counterpart to the header first, then asks for the agents and last for the payment
// terms, which work on the header it has filled. An unknown counterpart stops before the other
// proposals.
void frmDocumentiVendita::proponiControparte()
{
    TestataDocumento &t = m_doc->testata();
    const EsitoControparte e = m_doc->applicaControparte(t.controparte, ui->txtCodDest->isEnabled(), true);
    if (e.stato == EsitoControparte::NonTrovata)
        return;
    const ParametriDocumento &p = m_doc->parametri();
    const bool vuota = t.controparte.trimmed().isEmpty();
    // An empty counterpart runs both agent proposals whatever the parameters say; with a code,
    // each depends on its own parameter. So with gestioneProvvigioni on and gestioneProvvigioniSub
    // off, a code proposes the agent alone.
    if (vuota || p.gestioneProvvigioni)
        proponiAgente(false);
    if (vuota || p.gestioneProvvigioniSub)
        proponiAgente(true);
    if (vuota)
        ui->cmbCalcoloProvv->setCurrentIndex(0);
    (void) ProponiPagamentoTestata(m_db, t);
}

// One step for three triggers: the code of the terms, the tick for charging the expenses and the
// rate. It works on the header, not on the widgets.
void frmDocumentiVendita::proponiPagamento()
{
    (void) ProponiPagamentoTestata(m_db, m_doc->testata());
}

// A found currency takes the rate's box next, with the rate selected.
void frmDocumentiVendita::fuocoSulCambio()
{
    // With no currency, or with the rate's box disabled, there is nothing to type there.
    if (m_doc->documento().testata.valuta.trimmed().isEmpty() || !ui->txtCambio->isEnabled())
        return;
    // The move waits for the event loop, so it comes after the focus change under way rather than
    // being undone by it. By then the box may be gone, hence QPointer, or the user may already be
    // in it, and then cursor and selection are left alone.
    QPointer<BoxNumerico> cambio(ui->txtCambio);
    QTimer::singleShot(0, this, [cambio] {
        if (cambio && !cambio->hasFocus()) {
            cambio->setFocus(Qt::OtherFocusReason);
            SelezionaTestoControllo(cambio);
        }
    });
}

// A coded field's check: the engine's check on a copy of the header, the code as the archive
// writes it back into the field. Nothing else is written.
bool frmDocumentiVendita::verificaCodice(QLineEdit *campo,
                                         const std::function<bool(TestataDocumento &)> &verifica,
                                         const std::function<QString(const TestataDocumento &)> &codice)
{
    // The lookup for a typed text comes first: it may put another code in, and the copy has to be
    // taken after that. The check reads the code from the copied header, not from the field.
    cercaNonCifre(campo);
    TestataDocumento copia = m_doc->documento().testata;
    const bool ok = verifica(copia);
    // A refused code too shows as the archive would write it.
    m_legame->normalizza(campo->objectName(), codice(copia));
    return ok;
}

bool frmDocumentiVendita::cercaNonCifre(QLineEdit *campo)
{
    // value() gives an empty entry for a field that has no lookup registered in
    // m_ricercheNonCifre. verificaCodice does not use the answer: its verdict comes from the
    // engine's check.
    return ApriRicercaSeNonCifre(campo, m_ricercheNonCifre.value(campo));
}
