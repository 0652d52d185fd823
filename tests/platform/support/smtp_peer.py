# A local SMTP server for tests (aiosmtpd on 127.0.0.1): AUTH PLAIN/LOGIN allowed
# without TLS for user/password given on the command line, the recipient
# "refused@..." answered with 550, and every message recorded as one JSON file in the
# record folder, with the Subject, the To display name and the body decoded by
# Python's email package (an independent reader of what we send).
import asyncio, json, os, sys, socket, email, email.policy, itertools, warnings
warnings.filterwarnings("ignore", message="Session.login_data")
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

folder, user, password = sys.argv[1], sys.argv[2], sys.argv[3]
counter = itertools.count(1)

def authenticator(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user \
        and auth_data.password.decode() == password
    if ok:
        session.nq_login = (auth_data.login.decode(), auth_data.password.decode())
    return AuthResult(success=ok, handled=False)

class Handler:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith('refused@'):
            return '550 5.1.1 mailbox unavailable'
        envelope.rcpt_tos.append(address)
        return '250 OK'

    async def handle_DATA(self, server, session, envelope):
        msg = email.message_from_bytes(envelope.content, policy=email.policy.default)
        to = msg['To']
        body = msg.get_body(('html', 'plain'))
        record = {
            'peer': '%s:%s' % tuple(session.peer[:2]),
            'login': list(getattr(session, 'nq_login', ('', ''))),
            'mail_from': envelope.mail_from,
            'rcpt': envelope.rcpt_tos,
            'from': str(msg['From'] or ''),
            'to_address': to.addresses[0].addr_spec if to else '',
            'to_name': to.addresses[0].display_name if to else '',
            'subject': str(msg['Subject'] or ''),
            'content_type': msg.get_content_type(),
            'charset': body.get_content_charset() if body else '',
            'body': body.get_content() if body else '',
            'date': str(msg['Date'] or ''),
            'message_id': str(msg['Message-ID'] or ''),
            'mime_version': str(msg['MIME-Version'] or ''),
        }
        n = next(counter)
        path = os.path.join(folder, 'mail-%03d.json' % n)
        with open(path + '.tmp', 'w', encoding='utf-8') as f:
            json.dump(record, f, ensure_ascii=False)
        os.replace(path + '.tmp', path)
        return '250 Message accepted'

s = socket.socket()
s.bind(('127.0.0.1', 0))
port = s.getsockname()[1]
s.close()
controller = Controller(Handler(), hostname='127.0.0.1', port=port,
                        authenticator=authenticator, auth_require_tls=False)
controller.start()
print(port, flush=True)
try:
    sys.stdin.read()   # runs until the test closes our input
finally:
    controller.stop()
