# Loopback audio server for the end-to-end tests: plain HTTP and HTTPS on 127.0.0.1, both
# serving the same folder by the request's path (laid out as the public archives are),
# every request path appended to a log.
# Usage: audio_server.py <root> <log> <cert|-> <key|-> <ports file> [--hold-after N <release>]
# With "-" for the certificate there is no HTTPS, and its port is written as 0. With
# --hold-after, every request after the Nth gets the first half of its body and the rest
# only once the file <release> exists: a test that stops its client meanwhile stops it with
# files under way, whatever the machine's speed.
import http.server, ssl, sys, threading, os, time

root, log_path, cert, key, ports_path = sys.argv[1:6]
hold_after, release = None, None
if sys.argv[6:7] == ["--hold-after"]:
    hold_after, release = int(sys.argv[7]), sys.argv[8]
lock = threading.Lock()
requests = 0

class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        global requests
        with lock, open(log_path, "a") as log:
            log.write(("https " if self.server.tls else "http ") + self.path + "\n")
            requests += 1
            held = hold_after is not None and requests > hold_after
        parts = [p for p in self.path.split("?")[0].split("/") if p]
        path = os.path.join(root, *parts) if parts and ".." not in parts else ""
        if not os.path.isfile(path):
            self.send_error(404)
            return
        with open(path, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "audio/mpeg")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            if held and not os.path.exists(release):
                self.wfile.write(body[: len(body) // 2])
                self.wfile.flush()
                while not os.path.exists(release):
                    time.sleep(0.05)
                self.wfile.write(body[len(body) // 2 :])
            else:
                self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client went away mid-body: the test stopped it
    def log_message(self, *args):
        pass

def serve(tls):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.tls = tls
    if tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]

http_port = serve(False)
https_port = serve(True) if cert != "-" else 0
with open(ports_path + ".tmp", "w") as f:
    f.write(f"{http_port} {https_port}\n")
os.rename(ports_path + ".tmp", ports_path)
threading.Event().wait()
