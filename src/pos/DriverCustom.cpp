/*
 * Turns a receipt into an ordered list of printer calls and plays it through a channel, logging
 * each call with its answer. ConversazioneCustom builds the list without reaching the printer;
 * InviaScontrinoCustom opens the log, picks the channel, hands it the whole list through prepara
 * and then makes the calls one by one. The bridge runs its program once, in prepara, and
 * afterwards only deals out the stored answers, so the calls must follow the order of the prepared
 * list. The simulator records the calls and answers from its script.
 */
#include "pos/DriverCustom.h"

#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Percorsi.h"
#include "core/Programmi.h"
#include "core/Sessione.h"
#include "core/TestoAnsi.h"
#include "core/db/CopieDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cmath>
#include <memory>

namespace {

// Returns a reference to the static pointer so that the setter can assign through it. The channel
// is not owned here and must stay alive while it is set.
CanaleCustom *&canaleDiProva()
{
    static CanaleCustom *c = nullptr;
    return c;
}

// The most bytes kept from one read, and also how many the log prints for it.
constexpr int DimensioneBuffer = 1001;
constexpr qint32 Baud = 19200;
// Two minutes for the whole receipt, since one run of the bridge program covers all its calls.
constexpr int TempoPonteMs = 120000;

const QString Comando = QStringLiteral("Comando          : ");
const QString Ritorno = QStringLiteral("Valore ritorno   : ");

// Nine digits with leading zeros and no sign: -1250 gives 000001250. The width is a minimum, so an
// amount must stay below ten digits for the field to keep its length.
QString importo(qint64 centesimi)
{
    return QStringLiteral("%1").arg(std::abs(centesimi), 9, 10, QLatin1Char('0'));
}

// At least two digits: 7 gives 07. A value from 100 up would widen the field and shift what
// follows it in the command.
QString due(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The cut to 22 characters comes before the trimming, so the result can be shorter; the length
// sent in the command is measured on this result.
QString testoRiga(const QString &t)
{
    return DescrizioneScontrino(t).left(22).trimmed();
}

// "COM2" and "com12" name their port; anything else the first.
qint32 portaSeriale(const QString &com)
{
    if (com.left(3).toUpper() != QLatin1String("COM"))
        return 1;
    bool ok = false;
    const double n = com.mid(3).trimmed().toDouble(&ok);
    // COM2 gives 2, while a text that begins with COM but has no number after it gives 0.
    return ok ? qint32(std::llround(n)) : 0;
}

// A fixed head for the payment type, then the amount. The two digits before each wording are its
// length (07 for ASSEGNO, 16 for CARTA DI CREDITO), so a changed wording needs its count changed
// too. A type not listed, such as 5, gives an empty string, and the caller then sends no payment
// command.
QString pagamento(int tipo, qint64 c)
{
    switch (tipo) {
    case 0:
        return QStringLiteral("300408CONTANTE") + importo(c);
    case 1:
        return QStringLiteral("300508CONTANTE") + importo(c);
    case 2:
        return QStringLiteral("3007020007ASSEGNO") + importo(c);
    case 3:
    case 6:
        return QStringLiteral("3007030016CARTA DI CREDITO") + importo(c);
    case 4:
        return QStringLiteral("3007030008BONIFICO") + importo(c);
    case 7:
        return QStringLiteral("3007070015NON RISC.(BENI)") + importo(c);
    case 8:
        return QStringLiteral("3007500015NON RISC.(SERV)") + importo(c);
    case 9:
        return QStringLiteral("3007080015CARTA DI DEBITO") + importo(c);
    default:
        return {};
    }
}

} // namespace

// --- simulated printer ----------------------------------------------------------------------

qint32 SimulatoreCustom::errore(const QString &chiamata)
{
    // The index is taken before the call is appended, so the first call is number 0. A call
    // without a scripted error answers 0.
    const int i = int(chiamate.size());
    chiamate << chiamata;
    return errori.value(i, 0);
}

qint32 SimulatoreCustom::VbCEFOpen(qint32 porta, qint32 baud, int a, int b, int c, int d, qint32 &e)
{
    e = errore(QStringLiteral("VbCEFOpen %1,%2,%3,%4,%5,%6").arg(porta).arg(baud).arg(a).arg(b).arg(c).arg(d));
    return rifiutaApertura ? 1 : 0;
}

qint32 SimulatoreCustom::VbCEFOpenEth(const QString &indirizzo, qint32 porta, qint32 &e)
{
    e = errore(QStringLiteral("VbCEFOpenEth %1,%2").arg(indirizzo).arg(porta));
    return rifiutaApertura ? 1 : 0;
}

qint32 SimulatoreCustom::VbCEFWrite(const QString &comando, qint32 &e)
{
    e = errore(QStringLiteral("VbCEFWrite ") + comando);
    return 0;
}

qint32 SimulatoreCustom::VbCEFRead(QByteArray &buffer, qint32 &vRetA, qint32 &e)
{
    e = errore(QStringLiteral("VbCEFRead"));
    buffer = letti.left(DimensioneBuffer);
    vRetA = 0;
    return 0;
}

qint32 SimulatoreCustom::VbCEFClose(qint32 &e)
{
    e = errore(QStringLiteral("VbCEFClose"));
    return 0;
}

// --- bridge program -------------------------------------------------------------------------

PonteCustom::PonteCustom(const ImpostazioniCustom &impostazioni, const QString &fileChiamate)
    : m_impostazioni(impostazioni)
    , m_file(fileChiamate)
{}

// Does all the real work of the bridge. The answer index is not rewound here, so one object serves
// one receipt.
void PonteCustom::prepara(const QStringList &chiamate)
{
    // Stays a failure until the program has ended normally, so every early return below leaves the
    // opening refused.
    m_stato = 1;
    const QString programma = m_impostazioni.programma.trimmed();
    if (programma.isEmpty())
        return;
    QFile f(m_file);
    // The permissions are set before the first byte is written, so the sale's data is never in the
    // file under the default ones.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !f.setPermissions(CopieDatabase::permessiFileAzienda(m_file))
        || f.write(TestoAnsi::unisciRighe(chiamate)) < 0)
        return;
    // Closing flushes the calls to disk before the program reads them.
    f.close();
    const QString porta = m_impostazioni.tipoPorta == QLatin1String("1")
                              ? m_impostazioni.ip.trimmed() + QLatin1Char(':') + m_impostazioni.port.trimmed()
                              : m_impostazioni.com.trimmed();
    QProcess p;
    // Standard error is kept out of the answers, where an extra line would shift each later answer
    // to the wrong call.
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(programma, {m_impostazioni.tipoPorta, porta, m_file});
    if (!p.waitForStarted() || !p.waitForFinished(TempoPonteMs)) {
        // A program that did not start or ran past the limit is ended and waited for, so that the
        // process object is not destroyed while it still runs.
        p.kill();
        p.waitForFinished();
        return;
    }
    // After a crash the exit code has no meaning, so the status stays 1.
    if (p.exitStatus() != QProcess::NormalExit)
        return;
    m_stato = p.exitCode();
    m_risposte = TestoAnsi::righe(p.readAllStandardOutput());
}

// Takes the next answer line: "0 65 66" gives code 0 and appends the bytes 65 and 66. Past the
// last line value() yields an empty text, which is no number, so the answer is -1 and a program
// that stopped early shows as an error on the calls left.
qint32 PonteCustom::prossima(QByteArray *buffer)
{
    const QStringList parti = m_risposte.value(m_indice++).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool ok = false;
    const qint32 codice = parti.value(0).toInt(&ok);
    if (buffer)
        for (int i = 1; i < parti.size() && buffer->size() < DimensioneBuffer; ++i)
            buffer->append(char(parti.at(i).toInt() & 0xff));
    return ok ? codice : -1;
}

qint32 PonteCustom::VbCEFOpen(qint32, qint32, int, int, int, int, qint32 &errore)
{
    // The opening uses up an answer line only when the program ended with 0; otherwise the exit
    // code serves as both status and error.
    errore = m_stato == 0 ? prossima() : m_stato;
    return m_stato;
}

qint32 PonteCustom::VbCEFOpenEth(const QString &, qint32, qint32 &errore)
{
    errore = m_stato == 0 ? prossima() : m_stato;
    return m_stato;
}

qint32 PonteCustom::VbCEFWrite(const QString &, qint32 &errore)
{
    // The command is ignored because it already went out in the calls file; position alone pairs
    // it with its answer.
    errore = prossima();
    return 0;
}

qint32 PonteCustom::VbCEFRead(QByteArray &buffer, qint32 &vRetA, qint32 &errore)
{
    buffer.clear();
    errore = prossima(&buffer);
    vRetA = 0;
    return 0;
}

qint32 PonteCustom::VbCEFClose(qint32 &errore)
{
    errore = prossima();
    return 0;
}

// --- the conversation -----------------------------------------------------------------------

QString ChiamataCustom::testo() const
{
    switch (tipo) {
    case Apri:
        // The last four values repeat those InviaScontrinoCustom passes to VbCEFOpen and must be
        // kept in step with them, since the bridge program sees only this text.
        return QStringLiteral("VbCEFOpen %1,%2,1,7,0,1").arg(porta).arg(Baud);
    case ApriEth:
        return QStringLiteral("VbCEFOpenEth %1,%2").arg(indirizzo).arg(porta);
    case Scrivi:
        return QStringLiteral("VbCEFWrite ") + comando;
    case Leggi:
        // This long wording goes to the log only; the channel is given the plain VbCEFRead.
        return QStringLiteral("VbCEFRead (bytBuffOut(), vRetA, retCustomErr) dove vRetA=0 e retCustomErr=0");
    case Chiudi:
        return QStringLiteral("VbCEFClose");
    }
    return {};
}

QList<ChiamataCustom> ConversazioneCustom(const ImpostazioniCustom &s, const ScontrinoCassa &sc)
{
    QList<ChiamataCustom> c;
    // The call type is left at its default, Scrivi.
    const auto scrivi = [&c](const QString &comando, const QString &avviso = {}) {
        ChiamataCustom x;
        x.comando = comando;
        x.avviso = avviso;
        c << x;
    };
    const auto leggi = [&c] {
        ChiamataCustom x;
        x.tipo = ChiamataCustom::Leggi;
        c << x;
    };
    // Any port kind other than 0 and 1 adds no opening call.
    if (s.tipoPorta == QLatin1String("0")) {
        ChiamataCustom x;
        x.tipo = ChiamataCustom::Apri;
        x.porta = portaSeriale(s.com);
        c << x;
    } else if (s.tipoPorta == QLatin1String("1")) {
        ChiamataCustom x;
        x.tipo = ChiamataCustom::ApriEth;
        x.indirizzo = s.ip;
        x.porta = s.port.trimmed().toInt();
        c << x;
    }
    scrivi(s.bufferizzata ? QStringLiteral("30161") : QStringLiteral("30160"));
    for (const RigaScontrino &r : sc.righe) {
        QString testo;
        switch (r.tipo) {
        case TipoRigaScontrino::Vendita:
            testo = testoRiga(r.descrizione);
            break;
        case TipoRigaScontrino::StornoCredito:
            testo = QStringLiteral("Storno Tolvimo");
            break;
        case TipoRigaScontrino::StornoAcconto:
            testo = QStringLiteral("Storno acconto");
            break;
        case TipoRigaScontrino::StornoGiftCard:
            testo = testoRiga(QStringLiteral("GiftCard ") + r.codice);
            break;
        }
        const QString tipo = r.tipo == TipoRigaScontrino::Vendita ? QStringLiteral("1") : QStringLiteral("3");
        // A sale of 12.50 in department 2 with the text PANE becomes 3101, 1, 02, 04, PANE,
        // 000001250. A reversal has 3 in place of the 1, which is how it differs, the amount
        // having lost its sign. A missing department only attaches a warning; the row is still
        // sent.
        scrivi(QStringLiteral("3101") + tipo + due(r.reparto) + due(int(testo.size())) + testo + importo(r.centesimi),
               r.repartoAssociato ? QString() : AvvisoRepartoNonAssociato(r));
    }
    const PagamentoScontrino &p = sc.pagamento;
    const qint64 sconto = CentesimiImporto(p.sconto);
    if (sconto != 0)
        scrivi(QStringLiteral("3007530000") + importo(sconto));
    const qint64 pagato = CentesimiImporto(p.pagato());
    // Each of these two writes is followed by a read of the printer's answer; no other command has
    // one.
    if (p.inviaLotteria()) {
        const QString codice = p.codiceLotteria.trimmed();
        scrivi(QStringLiteral("3019") + due(int(codice.size())) + codice);
        leggi();
        scrivi(QStringLiteral("1109"));
        leggi();
    }
    const QString comandoPagamento = pagamento(p.tipo, pagato);
    if (!comandoPagamento.isEmpty())
        scrivi(comandoPagamento);
    // What discount and payment leave open goes out under the same head as payment type 1. With a
    // total of 50.00, a discount of 5.00 and 40.00 paid, 5000 - 500 - 4000 leaves 500, sent as
    // 000000500. A rest of zero or less sends nothing.
    const qint64 nonRiscosso = CentesimiImporto(sc.totale) - sconto - pagato;
    if (nonRiscosso > 0)
        scrivi(QStringLiteral("300508CONTANTE") + importo(nonRiscosso));
    scrivi(QStringLiteral("3011"));
    scrivi(QStringLiteral("3013"));
    ChiamataCustom chiudi;
    chiudi.tipo = ChiamataCustom::Chiudi;
    c << chiudi;
    return c;
}

QString FileLogCustom()
{
    return Ambiente::cartellaTempPostazione(Sessione::corrente().IdPostazione)
           + QStringLiteral("/TrasmissioneDatiCustom.Log");
}

QString FileChiamateCustom()
{
    return Ambiente::cartellaTempPostazione(Sessione::corrente().IdPostazione)
           + QStringLiteral("/TrasmissioneDatiCustom.cmd");
}

void ImpostaCanaleCustomDiProva(CanaleCustom *canale)
{
    canaleDiProva() = canale;
}

EsitoRegistratore InviaScontrinoCustom(const ImpostazioniCustom &s, const ScontrinoCassa &sc, CanaleCustom *canale)
{
    const QString percorso = FileLogCustom();
    QFile log(percorso);
    // Nothing reaches the printer unless its log can be written (the sale's data: its owner's).
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !log.setPermissions(CopieDatabase::permessiFileAzienda(percorso))) {
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Impossibile scrivere il file ") + percorso + QStringLiteral(": ")
                               + log.errorString() + QStringLiteral("\nLo scontrino non è stato inviato."),
                           sc.titolo,
                           Avvisi::Icona::Avviso);
        return EsitoRegistratore::NonRegistrato;
    }
    const auto riga = [&log](const QString &t) { log.write(TestoAnsi::unisciRighe({t})); };
    const QList<ChiamataCustom> chiamate = ConversazioneCustom(s, sc);
    // Owns the bridge until the function returns; canale only points to it.
    std::unique_ptr<PonteCustom> ponte;
    // The caller's channel comes first, then the one set for tests, and last a bridge made for
    // this receipt.
    if (!s.inProva && !canale)
        canale = canaleDiProva();
    if (!s.inProva && !canale) {
        ponte = std::make_unique<PonteCustom>(s, FileChiamateCustom());
        canale = ponte.get();
    }
    if (!s.inProva) {
        // These texts must match the calls of the loop below in number and order, because the
        // bridge finds its answers by position.
        QStringList testi;
        for (const ChiamataCustom &c : chiamate)
            testi << (c.tipo == ChiamataCustom::Leggi ? QStringLiteral("VbCEFRead") : c.testo());
        canale->prepara(testi);
    }
    QString comandoInErrore;
    qint32 codiceInErrore = 0;
    for (const ChiamataCustom &c : chiamate) {
        if (!c.avviso.isEmpty())
            avvisi().messaggio(c.avviso, sc.titolo, Avvisi::Icona::Avviso);
        riga(Comando + c.testo());
        // In test mode both keep their zeros, so neither the refused opening nor the error
        // question can occur and the result is Registrato.
        qint32 errore = 0, stato = 0;
        QByteArray buffer;
        if (!s.inProva) {
            qint32 vRetA = 0;
            switch (c.tipo) {
            case ChiamataCustom::Apri:
                stato = canale->VbCEFOpen(c.porta, Baud, 1, 7, 0, 1, errore);
                break;
            case ChiamataCustom::ApriEth:
                stato = canale->VbCEFOpenEth(c.indirizzo, c.porta, errore);
                break;
            case ChiamataCustom::Scrivi:
                canale->VbCEFWrite(c.comando, errore);
                break;
            case ChiamataCustom::Leggi:
                canale->VbCEFRead(buffer, vRetA, errore);
                break;
            case ChiamataCustom::Chiudi:
                canale->VbCEFClose(errore);
                break;
            }
        }
        if (c.tipo == ChiamataCustom::Leggi) {
            riga(QStringLiteral("Ritorno VbCEFRead: ") + QString::number(errore));
            if (!s.inProva) {
                QString byte;
                // Prints 1001 three-digit numbers whatever was received, with zeros after the last
                // byte: 65 and 66 give 065 066 000 and so on. The quint8 cast keeps bytes from 128
                // up from showing as negative.
                for (int i = 0; i < DimensioneBuffer; ++i)
                    byte += QStringLiteral("%1 ").arg(int(quint8(i < buffer.size() ? buffer.at(i) : 0)),
                                                      3,
                                                      10,
                                                      QLatin1Char('0'));
                riga(QStringLiteral("bytBuffOut()-dec.: ") + byte);
            }
        }
        riga(Ritorno + QString::number(errore));
        // Only the returned status refuses an opening; an error code beside a status of 0 is just
        // logged. The conversation ends here, without the closing call.
        if ((c.tipo == ChiamataCustom::Apri || c.tipo == ChiamataCustom::ApriEth) && stato != 0) {
            riga(QStringLiteral("Errore durante il tentativo di di avvio della comunicazione... verificare che la "
                                "cassa sia stata impostata in modalita FPU (combinazione tasti 222+chiave) e che sia "
                                "collegata correttamente"));
            // Closed before the message, so that the log is complete on disk while the user reads
            // it.
            log.close();
            avvisi().messaggio(QStringLiteral("Errore durante il tentativo di di avvio della comunicazione.\r\n"
                                              "Verificare che la cassa sia stata impostata in modalita FPU "
                                              "(combinazione tasti 222+chiave) e che sia collegata correttamente"),
                               sc.titolo,
                               Avvisi::Icona::Informazione);
            return EsitoRegistratore::NonRegistrato;
        }
        // Only the first error is kept, and the loop goes on so that the closing call is still
        // made. If the third command answers 5 and the sixth 7, the question names the third and
        // 5. Errors of the opening and closing calls stay in the log.
        if ((c.tipo == ChiamataCustom::Scrivi || c.tipo == ChiamataCustom::Leggi) && errore != 0
            && comandoInErrore.isEmpty()) {
            comandoInErrore = c.tipo == ChiamataCustom::Leggi ? QStringLiteral("VbCEFRead") : c.comando;
            codiceInErrore = errore;
        }
    }
    log.close();
    if (s.inProva)
        ApriDocumento(percorso);
    // An empty name can stand for no error because each write command begins with fixed digits and
    // a read is given its own name.
    if (comandoInErrore.isEmpty())
        return EsitoRegistratore::Registrato;
    // The printer may or may not have registered the receipt: the user, who sees it, says.
    avvisi().beep();
    const auto r = avvisi().domanda(QStringLiteral("Il registratore di cassa ha risposto con l'errore ")
                                        + QString::number(codiceInErrore) + QStringLiteral(" al comando ")
                                        + comandoInErrore
                                        + QStringLiteral(".\nVerificare sul registratore se lo scontrino è stato "
                                                         "emesso.\nSalvo il movimento?"),
                                    sc.titolo,
                                    Avvisi::Pulsanti::SiNo,
                                    Avvisi::Icona::Domanda,
                                    Avvisi::Risposta::No);
    // The sale counts as registered only on an explicit yes; the preset answer is no.
    return r == Avvisi::Risposta::Si ? EsitoRegistratore::Registrato : EsitoRegistratore::NonRegistrato;
}
