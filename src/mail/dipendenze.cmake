# Mail: QtNetwork for the SMTP and POP3 dialogue (QSslSocket) and the MX query.
target_link_libraries(corvella_mail PUBLIC Qt6::Network)
