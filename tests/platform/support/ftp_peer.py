# A local FTP server for tests (pyftpdlib on 127.0.0.1). The user given on the command
# line may do anything in the home folder; the user "readonly" (same password) may
# only list and read, so its STOR is refused. Every command the server receives is
# appended to the log file as "COMMAND argument", the argument of PASS left out.
# With a fifth argument "half" the server keeps only half of every upload.
import logging, sys, threading
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

home, log_path, user, password = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
# "half": every stored file is cut to half its size, as by a dropped transfer.
cut_uploads = len(sys.argv) > 5 and sys.argv[5] == 'half'
logging.disable(logging.CRITICAL)

authorizer = DummyAuthorizer()
authorizer.add_user(user, password, home, perm='elradfmwMT')
authorizer.add_user('readonly', password, home, perm='elr')

class Handler(FTPHandler):
    def pre_process_command(self, line, cmd, arg):
        with open(log_path, 'a', encoding='utf-8') as f:
            f.write(cmd + ('' if cmd == 'PASS' or not arg else ' ' + arg) + '\n')
        return super().pre_process_command(line, cmd, arg)

    def on_file_received(self, file):
        if cut_uploads:
            with open(file, 'r+b') as f:
                f.truncate(f.seek(0, 2) // 2)

Handler.authorizer = authorizer
Handler.auth_failed_timeout = 0.1   # a refused login answers at once
server = FTPServer(('127.0.0.1', 0), Handler)
print(server.address[1], flush=True)
threading.Thread(target=server.serve_forever, kwargs={'timeout': 0.2}, daemon=True).start()
try:
    sys.stdin.read()   # runs until the test closes our input
finally:
    server.close_all()
