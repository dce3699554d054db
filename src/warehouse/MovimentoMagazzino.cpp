#include "warehouse/MovimentoMagazzino.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RicercheCliFor.h"
#include "rules/NumerazioneMovimenti.h"
#include "rules/ScritturaMovimenti.h"
#include "rules/UltimiPrezzi.h"

#include <QSqlRecord>

namespace {

const QString TitoloMovimenti = QStringLiteral("Movimenti di magazzino");

// The columns of a movement row that the stock engine's row does not carry, in this order.
const QStringList &colonneAggiunteMovimento()
{
    static const QStringList c = {QStringLiteral("Commesso"),
                                  QStringLiteral("Flag Schede"),
                                  QStringLiteral("Flag Elaborato Scontrini"),
                                  QStringLiteral("Prezzo Unitario Roro"),
                                  QStringLiteral("1°sconto Roro"),
                                  QStringLiteral("2°sconto Roro"),
                                  QStringLiteral("Libero2"),
                                  QStringLiteral("Libero3")};
    return c;
}

QString testoColonnaMovimento(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

bool senzaArticoloDaPrezzo(const QString &articolo)
{
    return articolo.isEmpty() || articolo.startsWith(QLatin1String("-D"), Qt::CaseInsensitive)
           || articolo.startsWith(QLatin1String("-M"), Qt::CaseInsensitive);
}

} // namespace

MovimentoMagazzino::MovimentoMagazzino(DatabaseAzienda &db, qint32 token)
    : m_db(db)
    , m_token(token)
{}

std::optional<qint32> MovimentoMagazzino::numeroDigitato(qint32 digitato) const
{
    const auto prossimo = GetNuovoNumeroMovimento(m_db);
    if (!prossimo)
        return std::nullopt;
    if (digitato > *prossimo) {
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Il numero di movimento deve essere progressivo all'ultimo numero "
                                          "inserito.\nIl nuovo numero di movimento è ")
                               + QString::number(*prossimo),
                           TitoloMovimenti,
                           Avvisi::Icona::Avviso);
        return prossimo;
    }
    return digitato <= 0 ? prossimo : std::optional<qint32>(digitato);
}

void MovimentoMagazzino::azzera()
{
    m_testata = TestataMovimento();
    m_righe.clear();
    m_nuovo = true;
}

MovimentoMagazzino::EsitoCaricamento MovimentoMagazzino::carica(qint32 numero)
{
    const int base = RigaMagazzino().colonne().size();
    QStringList aggiunte;
    for (const auto &c : colonneAggiunteMovimento())
        aggiunte << QLatin1Char('"') + c + QLatin1Char('"');
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT %1, %2 FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" = ? "
                                 "ORDER BY \"Numero Riga\"")
                      .arg(RigaMagazzino::elencoColonne(), aggiunte.join(QStringLiteral(", "))),
                  {numero})) {
        erroreNonGestito(m_db.ultimoErrore(), TitoloMovimenti);
        return EsitoCaricamento::Errore;
    }
    azzera();
    m_testata.numero = numero;
    // Every row under the number, gaps or not: the save reverses and deletes all of them.
    while (q.next()) {
        RigaMovimento r;
        r.riga = RigaMagazzino::daRecord(q.qt().record());
        if (m_righe.isEmpty()) {
            const RigaMagazzino &t = r.riga;
            m_testata.storno = t.storno;
            m_testata.deposito = t.deposito;
            m_testata.dataRegistrazione = t.dataRegistrazione;
            m_testata.dataDocumento = t.dataDocumento;
            m_testata.causale = t.causale;
            m_testata.descrizioneCausale = t.descrizioneCausale;
            m_testata.tipoCliFor = t.tipoCliFor;
            m_testata.controparte = t.controparte;
            m_testata.ragioneSociale = t.ragioneSociale;
            m_testata.codiceValuta = t.codiceValuta;
            m_testata.cambio = t.cambio == 0 ? 1 : t.cambio;
            m_testata.commesso = testoColonnaMovimento(q.valore(base));
            m_testata.numeroDocumento = t.numero;
            m_testata.serie = t.serie;
            m_testata.tipoDocumento = t.tipoDocumento;
            m_testata.note = t.note;
            m_testata.libero1 = t.libero1;
            m_testata.numeroMovimentoCollegato = t.numeroMovimentoCollegato;
        }
        r.flagSchede = testoColonnaMovimento(q.valore(base + 1));
        r.elaboratoScontrini = q.valore(base + 2).toInt() != 0;
        r.prezzoRoro = q.valore(base + 3).toDouble();
        r.sconto1Roro = q.valore(base + 4).toDouble();
        r.sconto2Roro = q.valore(base + 5).toDouble();
        r.libero2 = testoColonnaMovimento(q.valore(base + 6));
        r.libero3 = testoColonnaMovimento(q.valore(base + 7));
        m_righe.append(r);
    }
    m_nuovo = m_righe.isEmpty();
    return m_nuovo ? EsitoCaricamento::Nuovo : EsitoCaricamento::Caricato;
}

QList<RigaMagazzino> MovimentoMagazzino::righeDaScrivere() const
{
    const TestataMovimento &t = m_testata;
    Valuta totale;
    for (const auto &r : m_righe)
        totale += r.riga.importo;
    const QString tipoCliFor = (t.tipoCliFor == QLatin1String("C") || t.tipoCliFor == QLatin1String("F")) ? t.tipoCliFor
                                                                                                          : QString();
    QList<RigaMagazzino> scritte;
    for (int i = 0; i < m_righe.size(); ++i) {
        const RigaMovimento &m = m_righe.at(i);
        RigaMagazzino r = m.riga;
        r.numeroMovimento = t.numero;
        r.numeroRiga = i;
        r.numero = t.numeroDocumento;
        r.serie = t.serie.trimmed();
        r.tipoDocumento = QStringLiteral("M");
        r.storno = t.storno;
        r.deposito = t.deposito;
        r.dataRegistrazione = t.dataRegistrazione;
        r.dataDocumento = t.dataDocumento;
        r.causale = t.causale;
        r.descrizioneCausale = t.descrizioneCausale;
        r.tipoCliFor = tipoCliFor;
        r.controparte = t.controparte;
        r.ragioneSociale = t.ragioneSociale;
        r.codiceValuta = t.codiceValuta;
        r.cambio = t.cambio == 0 ? 1 : t.cambio;
        r.note = t.note;
        r.libero1 = t.libero1;
        r.numeroMovimentoCollegato = t.numeroMovimentoCollegato;
        r.unitaMisura = r.unitaMisura.trimmed();
        if (!totale.zero() && !t.spese.zero()) {
            const double quota = m.riga.importo.toDouble() / totale.toDouble() * t.spese.toDouble();
            r.importo += Valuta::daDouble(ArrotondaImporto(Valuta::daDouble(quota), t.codiceValuta));
        }
        const double moltiplicatore = r.moltiplicatore;
        r.prezzoUnitario = r.quantita * moltiplicatore == 0 ? 0 : r.importo.toDouble() * moltiplicatore / r.quantita;
        r.altri.insert(QStringLiteral("Commesso"), t.commesso);
        r.altri.insert(QStringLiteral("Flag Schede"), m.flagSchede);
        r.altri.insert(QStringLiteral("Flag Elaborato Scontrini"), m.elaboratoScontrini ? 1 : 0);
        r.altri.insert(QStringLiteral("Prezzo Unitario Roro"), m.prezzoRoro);
        r.altri.insert(QStringLiteral("1°sconto Roro"), m.sconto1Roro);
        r.altri.insert(QStringLiteral("2°sconto Roro"), m.sconto2Roro);
        r.altri.insert(QStringLiteral("Libero2"), m.libero2.trimmed());
        r.altri.insert(QStringLiteral("Libero3"), m.libero3.trimmed());
        scritte << r;
    }
    return scritte;
}

bool MovimentoMagazzino::rifiutaDocumento() const
{
    if (m_testata.tipoDocumento.isEmpty() || m_testata.tipoDocumento == QLatin1String("M"))
        return false;
    avvisi().beep();
    avvisi().messaggio(QStringLiteral("Documento con testata.\nPer eseguire variazioni utilizzare il programma "
                                      "relativo."),
                       TitoloMovimenti,
                       Avvisi::Icona::Avviso);
    return true;
}

bool MovimentoMagazzino::scriviUltimiPrezzi(const QList<RigaMagazzino> &scritte) const
{
    const QString &tipo = m_testata.tipoCliFor;
    if ((tipo != QLatin1String("C") && tipo != QLatin1String("F")) || m_testata.controparte.isEmpty()
        || !IsGestioneUltimiPrezzi(m_db, tipo, m_testata.controparte))
        return true;
    const QDate data = m_testata.dataRegistrazione.isValid() ? m_testata.dataRegistrazione : QDate::currentDate();
    for (int i = 0; i < scritte.size(); ++i) {
        const RigaMagazzino &r = scritte.at(i);
        const double prezzo = m_righe.at(i).prezzo;
        if (senzaArticoloDaPrezzo(r.articolo) || prezzo == 0)
            continue;
        if (!AggiornaUltimoPrezzo(m_db,
                                  tipo,
                                  m_testata.controparte,
                                  r.articolo,
                                  data.toString(QStringLiteral("dd/MM/yyyy")),
                                  prezzo,
                                  r.sconto1,
                                  r.sconto2,
                                  m_controllaDate,
                                  m_token))
            return false;
    }
    return true;
}

bool MovimentoMagazzino::salva()
{
    if (rifiutaDocumento())
        return false;
    const QList<RigaMagazzino> scritte = righeDaScrivere();
    const auto token = m_token ? std::optional<qint32>(m_token) : std::nullopt;
    std::optional<qint32> numero;
    const quint64 fallite = IstruzioniFallite();
    {
        // Rows, stock and last prices stand or fall together; a new movement's number is taken
        // under the numbering lock inside it.
        TransazioneAzienda tr(m_db);
        if (tr.valida()) {
            numero = SalvaMovimentoMagazzino(m_db,
                                             m_nuovo ? std::nullopt : std::optional<qint32>(m_testata.numero),
                                             scritte,
                                             token);
            // A read that failed would have answered a default: nothing is kept after any failure.
            if (numero && (!scriviUltimiPrezzi(scritte) || IstruzioniFallite() != fallite || !tr.commit()))
                numero.reset();
        }
    }
    if (!numero) {
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Problemi durante la memorizzazione dei movimenti di magazzino."),
                           TitoloMovimenti,
                           Avvisi::Icona::Avviso);
        return false;
    }
    m_testata.numero = *numero;
    // What the stored rows now hold: the spread expenses are inside their values.
    for (int i = 0; i < m_righe.size(); ++i)
        m_righe[i].riga.importo = scritte.at(i).importo;
    m_testata.spese = Valuta();
    m_nuovo = false;
    return true;
}

bool MovimentoMagazzino::elimina()
{
    if (rifiutaDocumento())
        return false;
    const auto token = m_token ? std::optional<qint32>(m_token) : std::nullopt;
    const quint64 fallite = IstruzioniFallite();
    bool eliminato = false;
    {
        TransazioneAzienda tr(m_db);
        eliminato = tr.valida() && EliminaMovimentoMagazzino(m_db, m_testata.numero, token)
                    && IstruzioniFallite() == fallite && tr.commit();
    }
    if (!eliminato) {
        avvisi().messaggio(QStringLiteral("Errore in fase di cancellazione."), TitoloMovimenti, Avvisi::Icona::Critico);
        return false;
    }
    azzera();
    return true;
}
