#pragma once

#include <QObject>
#include <QString>

// Tells open lists that a document was saved or deleted, once the change is committed: a save
// or delete that rolls back says nothing. One object for the program.
class NotificheDocumenti : public QObject
{
    Q_OBJECT
public:
    static NotificheDocumenti &istanza();

signals:
    // The DocVe word, the number and the stored series.
    void documentoSalvato(const QString &tipo, qint64 numero, const QString &serie);
    void documentoEliminato(const QString &tipo, qint64 numero, const QString &serie);

private:
    NotificheDocumenti() = default;
    friend class DocumentoVendita;
};
