/*
 * Writes and reads the fixed-width text files that carry a batch selection to the generation run,
 * and provides the lock that keeps two runs off one plan. One table of field widths per plan type
 * drives composing, splitting and line length alike, so a line written here splits back at the
 * same columns. Writing composes the whole plan in memory and touches the file only if no line was
 * refused. Neither reading nor writing takes the lock: the caller acquires a BloccoPiano for the
 * same folder and type first and keeps it until the run is over.
 */
#include "documents/PianiGenerazione.h"

#include "core/Avvisi.h"
#include "core/AziendaAttiva.h"
#include "core/FileInUscita.h"
#include "core/Impostazioni.h"
#include "core/Percorsi.h"
#include "core/RecordFisso.h"
#include "core/TestoAnsi.h"
#include "core/db/DatabaseAzienda.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The widths are the only description of a line, so changing one makes plans already on disk split
// at the wrong columns. The positions in `numeri` index `larghezze` and have to move with it when
// a field is inserted.
struct Formato
{
    const char *nome;
    QList<int> larghezze;
    QList<int> numeri; // fields holding a document number
};

const Formato &formato(TipoPiano tipo)
{
    static const Formato FattDiff{"FATTDIFF.TXT", {6, 6, 10, 6, 6, 10, 3, 20, 10}, {0, 3}};
    static const Formato FattImpe{"FATTIMPE.TXT", {6, 6, 10, 6, 6, 10, 3, 20, 30}, {0, 3}};
    static const Formato ImpePrev{"IMPEPREV.TXT", {6, 6, 10, 10, 10, 3, 20, 6, 6, 1, 1}, {0, 3}};
    // The contracts' plan ends with each line's own due date, which names its period on the
    // invoice (a plan without it names the end of the run's).
    static const Formato FattCont{"FATTCONT.TXT", {6, 6, 10, 10, 10, 3, 20, 6, 3, 10, 10}, {0}};
    // There is no default label, so the compiler can warn about a plan type without a case.
    // FatturaDifferita leaves the switch and takes the return below.
    switch (tipo) {
    case TipoPiano::FatturaImpegno:
        return FattImpe;
    case TipoPiano::ImpegnoDaPreventivo:
        return ImpePrev;
    case TipoPiano::FatturaContratto:
        return FattCont;
    case TipoPiano::FatturaDifferita:
        break;
    }
    return FattDiff;
}

const QString TitoloPiani = QStringLiteral("Generazione documenti");

QString percorsoPiano(const QString &cartella, TipoPiano tipo)
{
    return RisolviNomeFile(TogliBarraFinale(cartella) + u'/' + NomeFilePiano(tipo));
}

} // namespace

QString NomeFilePiano(TipoPiano tipo)
{
    return QString::fromLatin1(formato(tipo).nome);
}

const QList<int> &LarghezzeCampiPiano(TipoPiano tipo)
{
    return formato(tipo).larghezze;
}

int LunghezzaRigaPiano(TipoPiano tipo)
{
    // FATTDIFF.TXT gives 6+6+10+6+6+10+3+20+10 = 77; the line end is not counted.
    int n = 0;
    for (const int l : formato(tipo).larghezze)
        n += l;
    return n;
}

QString CartellaPiani(DatabaseAzienda &db, const QString &codiceAzienda)
{
    // Trimmed before the test, so a setting made of blanks counts as empty and the default folder
    // applies.
    const QString scelta = LeggiRiferimentoMemo(db, RiferimentoCartellaPiani, QString()).trimmed();
    if (!scelta.isEmpty())
        return TogliBarraFinalePercorso(scelta);
    const QString base = db.motore() == MotoreDb::Sqlite ? TogliBarraFinale(EstraiCartella(db.parametri().percorso))
                                                         : CartellaDAzi();
    return base + QStringLiteral("/Piani/") + codiceAzienda.trimmed();
}

std::optional<QString> ComponiRigaPiano(TipoPiano tipo, const QStringList &campi)
{
    const Formato &f = formato(tipo);
    RecordFisso riga;
    for (int i = 0; i < f.larghezze.size(); ++i) {
        const int larghezza = f.larghezze.at(i);
        // Missing trailing values become blank fields, so the line keeps its full length; values
        // beyond the last width are ignored.
        const QString valore = i < campi.size() ? campi.at(i) : QString();
        // With a width of 6, "123456" passes and "1234567" gives nullopt, while a text field of
        // that length is simply cut.
        if (f.numeri.contains(i) && valore.trimmed().size() > larghezza)
            return std::nullopt;
        riga.testo(valore, larghezza);
    }
    return riga.valore();
}

QStringList ScomponiRigaPiano(TipoPiano tipo, const QString &riga)
{
    QStringList campi;
    qsizetype inizio = 0;
    for (const int larghezza : formato(tipo).larghezze) {
        // mid() past the end of the text returns an empty string, so the number of fields follows
        // the layout and not the line: 67 characters of FATTDIFF.TXT fill eight fields and leave
        // the ninth empty.
        campi << riga.mid(inizio, larghezza);
        inizio += larghezza;
    }
    return campi;
}

bool ScriviPiano(const QString &cartella, TipoPiano tipo, const QList<QStringList> &righe)
{
    const Formato &f = formato(tipo);
    QStringList testo;
    for (const QStringList &campi : righe) {
        // A refused line returns before the file is touched, so the previous plan stays as it was.
        const auto riga = ComponiRigaPiano(tipo, campi);
        if (!riga) {
            QString numero;
            // The loop does not stop at the first hit: if two numbers are too long, the message
            // names the later one.
            for (const int i : f.numeri)
                if (i < campi.size() && campi.at(i).trimmed().size() > f.larghezze.at(i))
                    numero = campi.at(i).trimmed();
            avvisi().beep();
            avvisi().messaggio(QStringLiteral("Il numero %1 non sta nel piano %2 (al massimo %3 cifre): il piano "
                                              "non è stato scritto.")
                                   .arg(numero, NomeFilePiano(tipo))
                                   .arg(f.larghezze.first()),
                               TitoloPiani,
                               Avvisi::Icona::Avviso);
            return false;
        }
        testo << *riga;
    }
    const QString percorso = percorsoPiano(cartella, tipo);
    // Customers' codes and amounts: readable by the owner (and a sharing group) only.
    if (!QDir().mkpath(cartella) || !FileInUscita::scriviSubito(percorso, TestoAnsi::unisciRighe(testo))) {
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Impossibile scrivere il file ") + percorso + u'.',
                           TitoloPiani,
                           Avvisi::Icona::Avviso);
        return false;
    }
    return true;
}

std::optional<QList<QStringList>> LeggiPiano(const QString &cartella, TipoPiano tipo)
{
    QFile file(percorsoPiano(cartella, tipo));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray byte = file.readAll();
    // readAll() cannot report a failure itself, so without this test a broken read would pass for
    // a short or empty plan.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    QList<QStringList> righe;
    for (const QString &riga : TestoAnsi::righe(byte))
        righe << ScomponiRigaPiano(tipo, riga);
    return righe;
}

BloccoPiano::BloccoPiano(QString cartella, TipoPiano tipo)
    : m_cartella(std::move(cartella))
    , m_tipo(tipo)
{}

bool BloccoPiano::acquisisci()
{
    // A repeated call keeps the descriptor already held; opening again would lose it and then be
    // refused by its own lock.
    if (m_fd >= 0)
        return true;
    const QString nome = TogliEstensione(NomeFilePiano(m_tipo)) + QStringLiteral(".LCK");
    const QString percorso = TogliBarraFinale(m_cartella) + u'/' + nome;
    int errore = 0;
    if (QDir().mkpath(m_cartella)) {
        // flock, not fcntl: its lock belongs to this descriptor, so another descriptor of the
        // same file closed elsewhere in the process does not drop it.
        m_fd = ::open(QFile::encodeName(percorso).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of freezing the window
        // until the other run ends.
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            // Saved before close(), which may overwrite errno and with it the choice of message
            // below.
            errore = errno;
            ::close(m_fd);
            m_fd = -1;
        } else if (m_fd < 0) {
            errore = errno;
        }
    } else {
        // mkpath() returns just a bool, so an error code is supplied here for the message.
        errore = ENOENT;
    }
    if (m_fd >= 0)
        return true;
    avvisi().beep();
    if (errore == EWOULDBLOCK)
        avvisi().messaggio(QStringLiteral("Il piano %1 è in uso su un'altra postazione: riprovare al termine "
                                          "della generazione in corso.")
                               .arg(NomeFilePiano(m_tipo)),
                           TitoloPiani,
                           Avvisi::Icona::Avviso);
    else
        avvisi().messaggio(QStringLiteral("Impossibile bloccare il file ") + percorso + QStringLiteral(": ")
                               + QString::fromLocal8Bit(std::strerror(errore)),
                           TitoloPiani,
                           Avvisi::Icona::Avviso);
    return false;
}

// May be called repeatedly, and again by the destructor, because the descriptor is reset to -1.
// The .LCK file stays on disk: if it were removed, another process could lock a new file of the
// same name while the old one was still held.
void BloccoPiano::libera()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}
