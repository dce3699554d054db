#pragma once

#include "core/Valuta.h"
#include "receivables/FileRiba.h"

#include <QDate>
#include <QList>
#include <QRgb>
#include <QString>

#include <functional>
#include <optional>

class DatabaseAzienda;
class QObject;

// What the issue of bills does: bank receipts, bills of exchange or direct remittances on
// paper, or one RIBA file per bank list.
enum class OperazioneEmissione { Ricevute = 0, Tratte = 1, Rimesse = 2, Riba = 3 };

// The company's print settings of the bills.
struct ImpostazioniEffetti
{
    QRgb coloreRicevute = qRgb(192, 255, 255);
    QRgb coloreTratte = qRgb(192, 255, 255);
    int effettiPerPagina = 3;
    bool foglioBianco = true; // "B": the whole form is drawn; else pre-printed forms
    bool autorizzazioneBolli = false;
};

struct ConteggiEffetti
{
    int ricevute = 0, tratte = 0, avvisi = 0;
};

// The company as the printed bills head them.
struct AziendaEffetti
{
    QString ragioneSociale, rappresentante, indirizzo, cap, citta, provincia, partitaIva, codiceFiscale, telefono, fax;
};

// One bill to issue, with everything its print and its RIBA records show.
struct EffettoDaEmettere
{
    qint32 distinta = 0; // 0: a direct remittance, taken from the register
    QString bancaAzienda, agenziaAzienda;
    qint32 numero = 0;
    QString tipo, codiceValuta, simbolo;
    double cambio = 1;
    Valuta importo, bollo, importoDocumento;
    QDate scadenza, dataDocumento;
    QString riferimento;
    QString codiceCliente, ragioneSociale, partitaIva, indirizzo, localita, cap, provincia;
    QString banca, agenzia, descrizioneBanca, descrizioneAgenzia, abi, cab;
    bool bancaTrovata = true; // false: the debtor's bank is not in [Banche Clienti]
    QString cup, cig;
};

struct SelezioneEmissione
{
    OperazioneEmissione operazione = OperazioneEmissione::Ricevute;
    QString banca, agenzia; // the company bank; blank: every bank of the lists
    QString cliente;        // direct remittances only
    int massimo = 0;        // printed bills; 0: all
    QDate emissione;
};

// The issue of bills: the bills of the unissued bank lists or of the register, their marks and
// the RIBA files. A definitive issue runs at a time per company; its marks ("Emesso", the
// payment with "Chiudi effetti emessi", the list's "EffettiEmessi", the stamps counted) are
// written in one transaction once its print is delivered or its file is in place, and only on
// bills still unissued.
class EmissioneEffetti
{
public:
    static inline const QString NomeBlocco = QStringLiteral("Emissione effetti: emissione definitiva in corso");
    static inline const QString Titolo = QStringLiteral("Emissione effetti");

    explicit EmissioneEffetti(DatabaseAzienda &db);

    ImpostazioniEffetti Carica_Parametri_Predefiniti();
    AziendaEffetti azienda();
    // Bills of the unissued bank lists by type (RB, TR, AB); nullopt on error.
    std::optional<ConteggiEffetti> Quantità_effetti();
    // Customers' direct remittances not issued nor suspended; nullopt on error.
    std::optional<int> Quantità_RD();
    // The customer's VAT number, or tax code when blank; empty when missing.
    QString GetPartitaIva(const QString &cliente);
    // The company bank as its records and the print show it (blank when missing).
    BancaRiba bancaAzienda(const QString &banca, const QString &agenzia);

    // The bills of the selection in issue order (type, list, row; remittances by number), each
    // with its data; the limit is not applied. nullopt on error.
    std::optional<QList<EffettoDaEmettere>> effetti(const SelezioneEmissione &s);
    // Whether the unissued bank lists hold any bill at all.
    bool esistonoEffettiInDistinta();
    // A bill in a currency whose rate is not 1 (0 or none reads as 1).
    static bool EffettiValutaDiversa(const QList<EffettoDaEmettere> &effetti);

    // A definitive issue at a time per company: false (and said) while another workstation
    // holds it.
    [[nodiscard]] bool prendiEmissione(const QString &postazione);
    void lasciaEmissione(const QString &postazione);

    // One transaction: every bill marked issued (closed as paid with "Chiudi effetti emessi"),
    // its bank list flagged, and with `bolli` one stamp per bill counted for the list's bank. A
    // bill issued meanwhile, or any failed statement, marks nothing (false; said).
    [[nodiscard]] bool segnaEmessi(const QList<EffettoDaEmettere> &effetti, bool bolli, const QDate &oggi);

    // Prints the bills (receipts, bills of exchange or remittances) after asking the
    // destination; marks them in a definitive run once delivered. False when nothing was
    // delivered or marked.
    bool stampa(const SelezioneEmissione &s,
                bool definitiva,
                QObject *finestra,
                const std::function<void(const QString &)> &stato = {});

    // The folder of the next file, asked for each bank list (nullopt: the run ends there).
    using Destinazione = std::function<std::optional<QString>(const QString &banca, qint32 distinta)>;
    struct OpzioniRiba
    {
        bool ib = false, senzaSeparatori = false, definitiva = false;
    };
    // One RIBA file per bank list of receipts; each file written whole, then its bills marked
    // in a definitive run. The paths written go to `scritti`.
    bool generaRiba(const SelezioneEmissione &s,
                    const OpzioniRiba &o,
                    const Destinazione &destinazione,
                    QStringList *scritti = nullptr,
                    const std::function<void(const QString &)> &stato = {});

    // The bills the last generaRiba wrote into its files.
    int effettiRiba() const { return m_effettiRiba; }
    // What a definitive RIBA issue tells at its end: how many bills in how many files, where.
    static QString MessaggioFineRiba(int effetti, const QStringList &file);

private:
    void avvisaBancaMancante(const EffettoDaEmettere &e);

    DatabaseAzienda &m_db;
    int m_effettiRiba = 0;
};
