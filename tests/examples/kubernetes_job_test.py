"""The Kubernetes example is a YAML document of an Indexed Job whose shares are as many as its
completions, each pod taking share JOB_COMPLETION_INDEX + 1.
usage: kubernetes_job_test.py JOB_YAML"""
import sys

import yaml

job = yaml.safe_load(open(sys.argv[1], encoding="utf-8"))
indexed = job["spec"]
pod = indexed["template"]["spec"]
command = " ".join(pod["containers"][0]["command"] + pod["containers"][0]["args"])
checks = [
    (job["kind"] == "Job" and job["apiVersion"] == "batch/v1", "a batch/v1 Job"),
    (indexed["completionMode"] == "Indexed", "an Indexed Job"),
    (indexed["completions"] == indexed["parallelism"], "as many pods at once as completions"),
    (f'--shard "$((JOB_COMPLETION_INDEX + 1))/{indexed["completions"]}"' in command, "one share a completion"),
    (pod["restartPolicy"] == "Never", "restartPolicy Never, which podFailurePolicy needs"),
    ('--plan-id "$KESTROVA_PLAN_ID"' in command and "KESTROVA_PLAN_ID" in
     [variable["name"] for variable in pod["containers"][0]["env"]], "the plan's id given to every pod"),
]
for ok, what in checks:
    if not ok:
        print("not", what)
sys.exit(0 if all(ok for ok, _ in checks) else 1)
